// Win32 PE modules: loaded by reading their file, their exports forwarded to a host process that
// runs the module's code (started by the first call).
#pragma once

#include <string>

#include "platform/posix/modules_table.h"

namespace os2host {

// Loads the PE file at hostPath as a module holding one reference. A module built for a machine
// this one cannot host is refused with ERROR_INVALID_MODULETYPE and a line on standard error;
// anything else that is no PE DLL with readable tables with ERROR_BAD_EXE_FORMAT.
APIRET LoadWin32Module(const std::string& hostPath, const FileIdentity& identity, HMODULE* handle);

// The forwarder of an export, by name, else by ordinal.
APIRET Win32Procedure(const ModuleRecord& record, ULONG ordinal, PCSZ name, PFN* procedure);

// What DosFreeModule does when the last reference to a Win32 module goes.
APIRET FreeWin32Module(const ModuleRecord& record);

}  // namespace os2host
