// Executable headers that may sit behind a DOS stub (bytes/module_stub.h): a module file either
// begins with its header's two-letter signature, or with a stub that points at the header.
#pragma once

#include <array>
#include <cstdint>

#include "lxinspect/module_file.h"
#include "platform/bytes/module_stub.h"

namespace lxinspect {

using HeaderSignature = std::array<std::uint8_t, 2>;

// The two letters of a signature word, in file order.
constexpr HeaderSignature SignatureOf(std::uint16_t word) {
  return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)};
}

// The offset of the header that begins with signature: 0 when the file itself begins with it,
// the stub's pointer when that leads to it, -1 otherwise. The comparison is exact. The file
// position is left where the last read ended.
std::int32_t FindHeaderBehindStub(ModuleFile& file, const HeaderSignature& signature);

}  // namespace lxinspect
