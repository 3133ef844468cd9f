// The one module a host serves: loaded once at start, its exports found by name.
#pragma once

#include <cstdint>

namespace qvhost {

// Loads the module at a Win32 path given in UTF-16; 0, or the Win32 error of the load.
std::uint32_t LoadHostedModule(const wchar_t* path);

// The address of one of the module's exports, or null.
void* HostedModuleExport(const char* name);

// From now on an exception nobody handles is reported to the loading process as the module's
// fault, and the host ends; no debugger is started.
void ReportUnhandledExceptions();

// Puts the host into a job that ends every process started from it when the host ends, however
// it ends.
void EndStartedProcessesWithHost();

}  // namespace qvhost
