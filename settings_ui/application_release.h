// Closing an application from outside its instance: its windows close, its objects are freed
// and neither its instance nor its owner refers to it any more, so that the browser's later
// calls for the instance find no application.
#pragma once

namespace quorvex {

class PluginApplication;

void CloseApplication(PluginApplication* application);

}  // namespace quorvex
