// The library's exports and its initialisation routine.
#include "entry_points.h"
#include "library.h"
#include "os2/os2ext.h"
#include "plugin_data.h"

OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(quorvex::NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(quorvex::NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(quorvex::NP_Shutdown)},
                   {4, "NP_GetPluginData", OS2_PFN(quorvex::NP_GetPluginData)});

// Flag 0: process attach; nothing is read from disk yet. Flag 1: process detach.
OS2_DLL_INIT_TERM {
  if (flag == 0) {
    quorvex::AttachLibrary(hmod);
  } else {
    quorvex::DetachLibrary();
  }
  return 1;
}
