// Finding, loading, initialising and releasing the Win32 plug-in modules that serve instances.
#pragma once

#include <string>

#include "bridge/module_list.h"

namespace quorvex {

struct Library;

struct FoundModule {
  LoadedModule* module = nullptr;
  bool newlyLoaded = false;
};

// The module for a new instance of mimeType: the LOAD module, the registered plug-in of DIR,
// or the "WP" twin of the library's own file (LOADSAMENAME); none otherwise.
FoundModule FindModuleForType(Library& library, const char* mimeType);
FoundModule LoadModuleByPath(Library& library, const std::string& path, const char* mimeType);
// Calls the module's NP_GetEntryPoints and NP_Initialize.
bool InitialiseModule(Library& library, LoadedModule& module);
// Shuts the module down and frees it; without force, DLLCACHE keeps it loaded instead.
void ReleaseModule(Library& library, LoadedModule& module, bool forced);
void ReleaseIfIdle(Library& library, LoadedModule& module);
// The library's NP_Shutdown: every Win32 module is released by force, then all records go.
void ReleaseAllModules(Library& library);

}  // namespace quorvex
