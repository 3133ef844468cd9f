// Parses a resource script, with the files it includes and names, into resources.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "tools/rescomp/script.h"

namespace rescomp {

// File names in the script are relative to the folder of the file that names them; an
// included file not found there is looked for in the include folders, in order.
std::variant<CompiledScript, CompileError> CompileScript(
    const std::string& scriptPath, const FileReader& readFile,
    const std::vector<std::string>& includeFolders = {});

}  // namespace rescomp
