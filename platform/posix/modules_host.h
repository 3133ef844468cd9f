// The host loader's side of modules: border symbols of a shared object, and records for objects
// the host loader mapped by itself (the executable, a dependency).
#pragma once

#include <link.h>

#include <optional>

#include "platform/posix/modules_table.h"

namespace os2host {

const link_map* LinkMapOf(void* library);

// A symbol defined by the object itself: dlsym also searches the object's dependencies.
void* SymbolOfObject(void* library, const link_map* map, const char* name);

ModuleBorder BorderOf(void* library, const link_map* map);

// The record of the mapped object holding address, registered on first use.
std::optional<ModuleRecord> ModuleAtAddress(const void* address);

// The record of a handle; NULLHANDLE stands for the executable.
std::optional<ModuleRecord> ModuleOrExecutable(HMODULE handle);

}  // namespace os2host
