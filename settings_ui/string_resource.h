// Strings of a module's string tables (bundles of 16, laid out in bytes/pm_resources.h).
#pragma once

#include <optional>
#include <string>

#include "platform/os2/os2def.h"

namespace quorvex {

// The string with this id, or none when its bundle or a non-empty text is missing.
std::optional<std::string> LoadResourceString(HMODULE module, ULONG id);

}  // namespace quorvex
