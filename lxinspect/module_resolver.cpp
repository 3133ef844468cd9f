#include "lxinspect/module_resolver.h"

#include <string_view>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace lxinspect {
namespace {

// A full path of at most 260 characters and its terminator.
constexpr ULONG kPathBufferSize = CCHMAXPATH + 1;

std::optional<std::string> ModulePath(HMODULE module) {
  char path[kPathBufferSize] = {};
  if (DosQueryModuleName(module, sizeof path, path) != NO_ERROR) return std::nullopt;
  return std::string(path);
}

// Import tables name modules, which the loader finds along its search. A name with a drive,
// a directory or an extension would make the loader take the very file it names, so a module
// file could have its inspector load (and run) any file it likes: such names are not found.
// An empty name would be looked for as the file ".DLL", and a name holding a NUL would be
// looked for as the part before it: neither is the module the report names.
bool IsModuleName(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string_view("\\/:.\0", 5)) == std::string::npos;
}

}  // namespace

std::optional<std::string> ResolveModule(const std::string& name) {
  if (!IsModuleName(name)) return std::nullopt;
  HMODULE module = NULLHANDLE;
  if (DosQueryModuleHandle(name.c_str(), &module) == NO_ERROR) return ModulePath(module);

  char failedModule[kPathBufferSize] = {};
  APIRET loaded = ERROR_MOD_NOT_FOUND;
  const APIRET guarded = RunGuarded(
      [&] { loaded = DosLoadModule(failedModule, sizeof failedModule, name.c_str(), &module); });
  if (guarded != NO_ERROR || loaded != NO_ERROR) return std::nullopt;
  std::optional<std::string> path = ModulePath(module);
  // Freed also when its name cannot be queried: a check must not leave modules behind. A fault
  // in the module's termination does not change the answer.
  RunGuarded([&] { DosFreeModule(module); });
  return path;
}

const std::optional<std::string>& ModuleResolutions::Resolve(const std::string& name) {
  const auto [answer, isNew] = answers_.try_emplace(name);
  if (isNew) answer->second = ResolveModule(name);
  return answer->second;
}

}  // namespace lxinspect
