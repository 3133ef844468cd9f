/*
 * Builds the application of a settings instance. The factory creates it. InitMainWindow reads the
 * page's display options, applies the default font, may close another application on the same
 * page, and makes a LogoWindow filling the instance window its main window. LeaveOwner tells the
 * owner, if there is one, to drop it.
 */
#include "settings_ui/settings_application.h"

#include <new>

#include "registry/own_module.h"
#include "settings_ui/application_list.h"
#include "settings_ui/application_release.h"
#include "settings_ui/logo_window.h"

namespace quorvex {

SettingsApplication::SettingsApplication(const SettingsContext& context, SettingsObjectOwner* owner,
                                         NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                                         char* argn[], char* argv[])
    : PluginApplication("Quorvex", OwnModuleHandle(), type, instance, mode, argc, argn, argv),
      context_(context),
      owner_(owner) {}

void SettingsApplication::InitMainWindow() {
  // The options are read first, because the font, the closing decision and the logo window all
  // depend on them.
  options_ = ReadDisplayOptions(ArgumentCount(), ArgumentNames(), ArgumentValues());
  ApplyDefaultFont(options_);
  if (!options_.OutsideAbout) CloseOtherWindowOfPage();
  const NPWindow& window = InstanceWindow();
  SetMainWindow(std::make_unique<LogoWindow>(*this, context_, Instance(), window.window, window.x,
                                             window.y, LONG(window.width), LONG(window.height),
                                             options_.Animate, options_.Font));
}

void SettingsApplication::LeaveOwner() {
  if (owner_ != nullptr) owner_->Disown(this);
}

// The first other application without a main window, or whose window shares this instance's
// parent window; at most one is closed.
void SettingsApplication::CloseOtherWindowOfPage() {
  HWND page = WinQueryWindow(InstanceWindow().window, QW_PARENT);
  PluginApplication* other = FindApplication([&](PluginApplication& application) {
    // Excluding this application keeps it from matching itself, since SetMainWindow runs only
    // after this search.
    if (&application == this) return false;
    PluginWindow* main = application.MainWindow();
    return main == nullptr || WinQueryWindow(main->Handle(), QW_PARENT) == page;
  });
  if (other != nullptr) CloseApplication(other);
}

SettingsObject* CreateSettingsApplication(const SettingsContext& context,
                                          SettingsObjectOwner* owner, int16_t* error,
                                          NPMIMEType type, NPP instance, uint16_t mode,
                                          int16_t argc, char* argn[], char* argv[]) {
  SettingsObject* application = nullptr;
  try {
    application = new SettingsApplication(context, owner, type, instance, mode, argc, argn, argv);
  } catch (const std::bad_alloc&) {
    application = nullptr;
  }
  // A nonzero code already in *error is kept, and a null error pointer is never written.
  if (application == nullptr && error != nullptr && *error == 0)
    *error = NPERR_MODULE_LOAD_FAILED_ERROR;
  return application;
}

}  // namespace quorvex
