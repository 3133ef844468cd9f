// A well-behaved module: exports by name and by ordinal, an initialisation routine that reports
// its calls, a static object that reports its destruction, and resources.
#include <string>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "tests/platform/modules/test_module_log.h"

namespace {

struct ReportsDestruction {
  ~ReportsDestruction() { AppendToTestLog(MODULE_TAG, "destroyed", 0); }
} reportsDestruction;

ULONG Add(ULONG a, ULONG b) {
  return a + b;
}
ULONG Multiply(ULONG a, ULONG b) {
  return a * b;
}

// The handle the platform knows this module by, found from an address inside it.
HMODULE OwnHandle() {
  HMODULE handle = NULLHANDLE;
  ULONG object = 0;
  ULONG offset = 0;
  char name[CCHMAXPATH];
  if (DosQueryModFromEIP(&handle, &object, sizeof name, name, &offset,
                         reinterpret_cast<uintptr_t>(&OwnHandle)) != NO_ERROR)
    return NULLHANDLE;
  return handle;
}

// This module's file name as the platform reports it.
ULONG OwnFileName(char* buffer, ULONG size) {
  return DosQueryModuleName(OwnHandle(), size, buffer);
}

}  // namespace

OS2_MODULE_EXPORTS({1, "Add", OS2_PFN(Add)}, {2, nullptr, OS2_PFN(Multiply)},
                   {0, "OwnHandle", OS2_PFN(OwnHandle)}, {4, "OwnFileName", OS2_PFN(OwnFileName)});

OS2_DLL_INIT_TERM {
  AppendToTestLog(MODULE_TAG, flag == 0 ? "init" : "term", long(hmod));
  return 1;
}
