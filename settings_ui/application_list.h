// The process-wide list of live plug-in applications, changed only inside a critical section;
// it exists from the first application on and is freed when the last one leaves.
#pragma once

#include <functional>

namespace quorvex {

class PluginApplication;

void JoinApplications(PluginApplication* application);
void LeaveApplications(PluginApplication* application);
// The first application in the list that matches, or null (also when there is no list).
PluginApplication* FindApplication(const std::function<bool(PluginApplication&)>& matches);
// Whether the list exists.
bool ApplicationsExist();

}  // namespace quorvex
