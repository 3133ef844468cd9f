// Why a path cannot serve a program as its input, in the host's words, for the programs'
// messages on standard error.
#pragma once

#include <string>

#include "platform/os2/os2def.h"

enum class Os2PathUse { File, Directory };

// "File name too long (...)" beyond the OS/2 limits, "No such file or directory",
// "Is a directory", "Not a directory", ...; empty when os2Path can be used as asked.
OS2EXT std::string Os2PathProblem(const std::string& os2Path, Os2PathUse use);
