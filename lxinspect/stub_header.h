// Executable headers that may sit behind a DOS stub: a module file either begins with its
// header's two-letter signature, or begins with "MZ" and keeps the header's offset at 0x3C.
#pragma once

#include <array>
#include <cstdint>

#include "module_file.h"

namespace lxinspect {

using HeaderSignature = std::array<std::uint8_t, 2>;

// The offset of the header that begins with signature: 0 when the file itself begins with it,
// the stub's pointer when that leads to it, -1 otherwise. The comparison is exact. The file
// position is left where the last read ended.
std::int32_t FindHeaderBehindStub(ModuleFile& file, const HeaderSignature& signature);

}  // namespace lxinspect
