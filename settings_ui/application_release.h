// Closing an application from outside its instance: its windows close, its objects are freed
// and its instance no longer refers to it, so that the browser's later calls for the instance
// find no application.
#pragma once

#include "settings_instance.h"

namespace quorvex {

class PluginApplication;

// Makes the owner of the instance's object (the bridge's record of the instance) let go of it;
// true when it held it. Set by the module.
using ApplicationReleaser = bool (*)(SettingsObject* object);
void SetApplicationReleaser(ApplicationReleaser releaser);

void CloseApplication(PluginApplication* application);

}  // namespace quorvex
