// Whether the system loader would find a needed module, and from which file.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace lxinspect {

// The full path of the module the loader takes for this name: a module already loaded in this
// process is only queried; otherwise it is loaded by name, queried and freed again. Nothing
// when it cannot be found, loaded (also when its initialisation faults) or queried, and for
// names that are paths rather than module names, empty names and names holding a NUL byte.
std::optional<std::string> ResolveModule(const std::string& name);

// The answers of ResolveModule for one report: each distinct name is asked once, however often
// the module's table repeats it.
class ModuleResolutions {
 public:
  const std::optional<std::string>& Resolve(const std::string& name);

 private:
  std::unordered_map<std::string, std::optional<std::string>> answers_;
};

}  // namespace lxinspect
