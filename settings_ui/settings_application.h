// The application behind a settings instance: the display options of the page, and the logo
// window as its main window.
#pragma once

#include "display_options.h"
#include "plugin_application.h"

namespace quorvex {

class SettingsApplication : public PluginApplication {
 public:
  SettingsApplication(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                      char* argv[]);

  const DisplayOptions& Options() const { return options_; }
  // Reads the options, closes another settings window of the page when OUTSIDEABOUT is false,
  // and builds the LogoWindow.
  void InitMainWindow() override;

 private:
  void CloseOtherWindowOfPage();

  DisplayOptions options_;
};

// The settings factory the module registers: the application of a new settings instance, or
// null with *error set (4 when nothing else is known).
SettingsObject* CreateSettingsApplication(int16_t* error, NPMIMEType type, NPP instance,
                                          uint16_t mode, int16_t argc, char* argn[], char* argv[],
                                          NPSavedData* saved);

}  // namespace quorvex
