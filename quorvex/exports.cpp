// The library's exports and its initialisation routine.
#include "bridge/entry_points.h"
#include "bridge/plugin_data.h"
#include "bridge/runtime_error.h"
#include "platform/os2/os2ext.h"
#include "quorvex/quorvex_module.h"
#include "settings_ui/npapi_adapter.h"
#include "settings_ui/window_procedures.h"

namespace quorvex {
namespace {

// A standard entry as the browser calls it.
template <auto Function>
using Export = LibraryEntry<TheLibrary, Function>;

}  // namespace
}  // namespace quorvex

// Ordinals 1 to 4 carry the NP_* names and pass through LibraryEntry bound to TheLibrary. Ordinals
// 5 to 9 carry no name: the adapter's entries and the windowing layer's two procedures.
OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints",
                    OS2_PFN(quorvex::Export<quorvex::NP_GetEntryPoints>::Call)},
                   {2, "NP_Initialize", OS2_PFN(quorvex::Export<quorvex::NP_Initialize>::Call)},
                   {3, "NP_Shutdown", OS2_PFN(quorvex::Export<quorvex::NP_Shutdown>::Call)},
                   {4, "NP_GetPluginData",
                    OS2_PFN(quorvex::Export<quorvex::NP_GetPluginData>::Call)},
                   {5, nullptr, OS2_PFN(quorvex::AdapterGetEntryPoints)},
                   {6, nullptr, OS2_PFN(quorvex::AdapterInitialize)},
                   {7, nullptr, OS2_PFN(quorvex::AdapterShutdown)},
                   {8, nullptr, OS2_PFN(quorvex::LayerWindowProcedure)},
                   {9, nullptr, OS2_PFN(quorvex::LayerDialogProcedure)});

// Flag 0: process attach. Flag 1: process detach.
OS2_DLL_INIT_TERM {
  if (flag == 0) {
    // AttachModule makes the module object and sets the windowing layer's hooks.
    quorvex::AttachModule(hmod);
  } else {
    // Frees the module object. The routine returns 1 for either flag, so attach never reports
    // failure.
    quorvex::DetachModule();
  }
  return 1;
}
