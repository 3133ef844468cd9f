// The library's exports and its initialisation routine.
#include "application_release.h"
#include "entry_points.h"
#include "instances.h"
#include "layer_error.h"
#include "library.h"
#include "npapi_adapter.h"
#include "os2/os2ext.h"
#include "plugin_data.h"
#include "settings_application.h"
#include "window_procedures.h"

OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(quorvex::NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(quorvex::NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(quorvex::NP_Shutdown)},
                   {4, "NP_GetPluginData", OS2_PFN(quorvex::NP_GetPluginData)},
                   {5, nullptr, OS2_PFN(quorvex::AdapterGetEntryPoints)},
                   {6, nullptr, OS2_PFN(quorvex::AdapterInitialize)},
                   {7, nullptr, OS2_PFN(quorvex::AdapterShutdown)},
                   {8, nullptr, OS2_PFN(quorvex::LayerWindowProcedure)},
                   {9, nullptr, OS2_PFN(quorvex::LayerDialogProcedure)});

namespace {

// The windowing layer's fatal errors go to the library's log.
void WriteLayerLogLine(const char* line) {
  quorvex::Library& library = quorvex::TheLibrary();
  if (library.configuration.UseLogFile && library.log.IsOpen()) library.log.WriteLine(line);
}

}  // namespace

// Flag 0: process attach; nothing is read from disk yet, and the settings factory is
// registered. Flag 1: process detach.
OS2_DLL_INIT_TERM {
  if (flag == 0) {
    quorvex::AttachLibrary(hmod);
    quorvex::TheLibrary().settingsFactory = quorvex::CreateSettingsApplication;
    quorvex::SetApplicationFactory(quorvex::CreateSettingsApplication);
    quorvex::SetApplicationReleaser(quorvex::DisownSettingsObject);
    quorvex::SetLayerLogWriter(WriteLayerLogLine);
  } else {
    quorvex::DetachLibrary();
  }
  return 1;
}
