#include "library.h"

#include <memory>

#include "os2/doscalls.h"

namespace quorvex {
namespace {

// Made while the module loads, so that its destructor runs after the detach routine that
// empties it, also when the process ends with the library still loaded.
std::unique_ptr<Library> theLibrary;

std::unique_ptr<Library>& Instance() {
  return theLibrary;
}

std::string ModuleName(HMODULE module) {
  char path[CCHMAXPATH];
  if (DosQueryModuleName(module, sizeof path, path) != NO_ERROR) return "";
  return path;
}

}  // namespace

Library::Library(HMODULE ownModule)
    : module(ownModule),
      modulePath(ModuleName(ownModule)),
      log(configuration, modulePath),
      registration(configuration, modulePath),
      trace(configuration, log, [this](NPP instance) { return modules.GetInstanceId(instance); }) {}

Library& TheLibrary() {
  return *Instance();
}

void AttachLibrary(HMODULE ownModule) {
  Instance() = std::make_unique<Library>(ownModule);
}

// Module records free their handles without the modules' NP_Shutdown; the log closes last.
void DetachLibrary() {
  if (!Instance()) return;
  Instance()->modules.Modules().clear();
  Instance()->log.CloseLog();
  Instance().reset();
}

}  // namespace quorvex
