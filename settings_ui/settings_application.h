// The application behind a settings instance: the display options of the page, and the logo
// window as its main window.
#pragma once

#include "settings_ui/display_options.h"
#include "settings_ui/plugin_application.h"
#include "settings_ui/settings_context.h"

namespace quorvex {

class SettingsApplication : public PluginApplication {
 public:
  // context: the library the settings dialog works on; owner: who holds the application besides
  // its instance (null for nobody).
  SettingsApplication(const SettingsContext& context, SettingsObjectOwner* owner, NPMIMEType type,
                      NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[]);

  const DisplayOptions& Options() const { return options_; }
  // Reads the options, closes another settings window of the page when OUTSIDEABOUT is false,
  // and builds the LogoWindow.
  void InitMainWindow() override;
  void LeaveOwner() override;

 private:
  void CloseOtherWindowOfPage();

  SettingsContext context_;
  SettingsObjectOwner* owner_;
  DisplayOptions options_;
};

// The application of a new settings instance on the library of context, or null with *error
// set (4 when nothing else is known).
SettingsObject* CreateSettingsApplication(const SettingsContext& context,
                                          SettingsObjectOwner* owner, int16_t* error,
                                          NPMIMEType type, NPP instance, uint16_t mode,
                                          int16_t argc, char* argn[], char* argv[]);

}  // namespace quorvex
