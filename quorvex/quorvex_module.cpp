#include "quorvex/quorvex_module.h"

#include <memory>

#include "bridge/browser_calls_later.h"
#include "bridge/forwarding_later.h"
#include "settings_ui/layer_error.h"
#include "settings_ui/npapi_adapter.h"
#include "settings_ui/settings_application.h"

namespace quorvex {
namespace {

// Made while the module loads and dropped by the detach routine, which first frees the hosted
// modules while the library can still be reached.
std::unique_ptr<QuorvexModule> theModule;

// The windowing layer's fatal errors go to the library's log.
void WriteLayerLogLine(const char* line) {
  if (!theModule) return;
  Library& library = theModule->GetLibrary();
  if (library.configuration.UseLogFile && library.log.IsOpen()) library.log.WriteLine(line);
}

}  // namespace

QuorvexModule::QuorvexModule(HMODULE ownModule)
    : library_(
          ownModule, this,
          EntryTables{FullPluginFunctions<TheLibrary>(), FullForwardingFunctions<TheLibrary>()}) {}

SettingsObject* QuorvexModule::Create(int16_t* error, NPMIMEType type, NPP instance, uint16_t mode,
                                      int16_t argc, char* argn[], char* argv[], NPSavedData*) {
  return CreateSettingsApplication(Context(), &library_.modules, error, type, instance, mode, argc,
                                   argn, argv);
}

SettingsContext QuorvexModule::Context() {
  return {library_.registration, library_.configuration, library_.log, library_.modulePath};
}

// Nothing is read from disk yet.
void AttachModule(HMODULE ownModule) {
  theModule = std::make_unique<QuorvexModule>(ownModule);
  SetApplicationFactory(theModule.get());
  SetLayerLogWriter(WriteLayerLogLine);
}

void DetachModule() {
  SetApplicationFactory(nullptr);
  if (theModule) theModule->GetLibrary().Detach();
  theModule.reset();
}

Library& TheLibrary() {
  return theModule->GetLibrary();
}

}  // namespace quorvex
