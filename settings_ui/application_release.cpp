#include "application_release.h"

#include "plugin_application.h"

namespace quorvex {

void CloseApplication(PluginApplication* application) {
  if (application->Instance() != nullptr) application->Instance()->pdata = nullptr;
  application->LeaveOwner();
  delete application;
}

}  // namespace quorvex
