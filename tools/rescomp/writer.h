// Writing compiled resources as a C++ source for the module, and the build's dependency file.
#pragma once

#include <string>
#include <vector>

#include "tools/rescomp/script.h"

namespace rescomp {

// Defines the table Os2ModuleResources that DosGetResource reads.
std::string ResourceSource(const CompiledScript& script, const std::string& scriptName);

// A Make rule: target depends on every file in dependencies.
std::string DependencyRule(const std::string& target, const std::vector<std::string>& dependencies);

}  // namespace rescomp
