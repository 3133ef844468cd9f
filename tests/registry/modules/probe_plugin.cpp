// A module with the three Netscape plug-in entry points and nothing behind them: the scanner only
// looks them up. Its description, if any, comes from the resource script it is built with;
// FAULT_WHEN_FREED makes its termination fault, FAIL_WHEN_LOADED its initialisation report failure.
#include <cstdint>

#include "npapi/npapi.h"
#include "platform/os2/os2ext.h"

namespace {

NPError NP_GetEntryPoints(NPPluginFuncs*) {
  return NPERR_GENERIC_ERROR;
}
NPError NP_Initialize(NPNetscapeFuncs*) {
  return NPERR_GENERIC_ERROR;
}
NPError NP_Shutdown() {
  return NPERR_NO_ERROR;
}

}  // namespace

OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)});

#ifdef FAULT_WHEN_FREED
// A store to the first page, which is never mapped, as the loader lets the module go.
OS2_DLL_INIT_TERM {
  (void)hmod;
  volatile int* volatile address = reinterpret_cast<volatile int*>(uintptr_t(16));
  if (flag == 1) *address = 1;
  return 1;
}
#endif

#ifdef FAIL_WHEN_LOADED
// Refuses to start without any fault: the loader reports ERROR_INIT_ROUTINE_FAILED.
OS2_DLL_INIT_TERM {
  (void)hmod;
  return flag == 0 ? 0 : 1;
}
#endif
