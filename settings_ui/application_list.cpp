/*
 * Keeps one process-wide list of plug-in application pointers, touched only inside an OS/2
 * critical section. The vector is created by the first join and freed when a leave empties it, so
 * ApplicationsExist answers by whether it is allocated. The list never deletes the applications it
 * points to.
 */
#include "settings_ui/application_list.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/os2/doscalls.h"

namespace quorvex {
namespace {

std::unique_ptr<std::vector<PluginApplication*>>& List() {
  static std::unique_ptr<std::vector<PluginApplication*>> list;
  return list;
}

// Enters the critical section for its own lifetime, so every early return still exits it; copying
// is deleted so the exit happens once.
class CriticalSection {
 public:
  CriticalSection() { DosEnterCritSec(); }
  ~CriticalSection() { DosExitCritSec(); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
};

}  // namespace

void JoinApplications(PluginApplication* application) {
  CriticalSection section;
  auto& list = List();
  if (!list) list = std::make_unique<std::vector<PluginApplication*>>();
  list->push_back(application);
}

void LeaveApplications(PluginApplication* application) {
  CriticalSection section;
  auto& list = List();
  if (!list) return;
  // std::erase drops every entry equal to the pointer, so one leave removes a pointer that joined
  // twice.
  std::erase(*list, application);
  if (list->empty()) list.reset();
}

PluginApplication* FindApplication(const std::function<bool(PluginApplication&)>& matches) {
  CriticalSection section;
  auto& list = List();
  if (!list) return nullptr;
  auto found = std::find_if(list->begin(), list->end(),
                            [&](PluginApplication* application) { return matches(*application); });
  return found != list->end() ? *found : nullptr;
}

bool ApplicationsExist() {
  CriticalSection section;
  return List() != nullptr;
}

}  // namespace quorvex
