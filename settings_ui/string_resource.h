// Strings of a module's string tables: bundles of 16, bundle id (string id / 16) + 1, each
// string a length byte (counting its NUL), the text and the NUL, after a code page word.
#pragma once

#include <optional>
#include <string>

#include "os2/os2def.h"

namespace quorvex {

// The string with this id, or none when its bundle or a non-empty text is missing.
std::optional<std::string> LoadResourceString(HMODULE module, ULONG id);

}  // namespace quorvex
