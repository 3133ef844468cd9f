// Whether the system loader would find a needed module, and from which file.
#pragma once

#include <optional>
#include <string>

namespace lxinspect {

// The full path of the module the loader takes for this name: a module already loaded in this
// process is only queried; otherwise it is loaded by name, queried and freed again. Nothing
// when it cannot be found, loaded (also when its initialisation faults) or queried, and for
// names that are paths rather than module names.
std::optional<std::string> ResolveModule(const std::string& name);

}  // namespace lxinspect
