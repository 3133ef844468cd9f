/*
 * Clears the instance's data pointer, detaches from the owner, then deletes the application.
 */
#include "settings_ui/application_release.h"

#include "settings_ui/plugin_application.h"

namespace quorvex {

void CloseApplication(PluginApplication* application) {
  if (application->Instance() != nullptr) application->Instance()->pdata = nullptr;
  application->LeaveOwner();
  delete application;
}

}  // namespace quorvex
