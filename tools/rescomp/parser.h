// Parses a resource script, with the files it includes and names, into resources.
#pragma once

#include <string>
#include <variant>

#include "script.h"

namespace rescomp {

// File names in the script are relative to the folder of the file that names them.
std::variant<CompiledScript, CompileError> CompileScript(const std::string& scriptPath,
                                                         const FileReader& readFile);

}  // namespace rescomp
