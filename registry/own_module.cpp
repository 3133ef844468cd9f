/*
 * Finds the module containing this code by asking the system which module holds the address of
 * OwnModuleHandle, then turns that handle into a full path; failures give NULLHANDLE or empty
 * text.
 */
#include "registry/own_module.h"

#include "platform/os2/doscalls.h"

namespace quorvex {

HMODULE OwnModuleHandle() {
  HMODULE module = NULLHANDLE;
  ULONG object = 0;
  ULONG offset = 0;
  char name[CCHMAXPATH];
  if (DosQueryModFromEIP(&module, &object, sizeof name, name, &offset,
                         reinterpret_cast<uintptr_t>(&OwnModuleHandle)) != NO_ERROR)
    return NULLHANDLE;
  return module;
}

std::string OwnModulePath() {
  char path[CCHMAXPATH];
  HMODULE module = OwnModuleHandle();
  if (module == NULLHANDLE || DosQueryModuleName(module, sizeof path, path) != NO_ERROR) return "";
  return path;
}

}  // namespace quorvex
