#include "application_release.h"

#include "plugin_application.h"

namespace quorvex {
namespace {

ApplicationReleaser releaser = nullptr;

}  // namespace

void SetApplicationReleaser(ApplicationReleaser function) {
  releaser = function;
}

void CloseApplication(PluginApplication* application) {
  if (application->Instance() != nullptr) application->Instance()->pdata = nullptr;
  if (releaser != nullptr) releaser(application);
  delete application;
}

}  // namespace quorvex
