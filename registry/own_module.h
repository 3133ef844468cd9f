// The module this code is linked into: the plug-in library for Quorvex, the program otherwise.
#pragma once

#include <string>

#include "platform/os2/os2def.h"

namespace quorvex {

HMODULE OwnModuleHandle();

// Full OS/2 path of the own module; empty when it cannot be had.
std::string OwnModulePath();

}  // namespace quorvex
