/*
 * Supplies the later browser-side NPAPI functions a plug-in calls. These are GetValue and
 * SetValue, invalidation and redraw requests that are only logged to standard output, Evaluate
 * through the fixed-expression evaluator, and the runtime entries from local_runtime. Calls queued
 * from plug-in threads, and timers, sit in vectors guarded by one mutex. RunPendingCalls takes the
 * queue and the due timers under the lock and runs them after releasing it. ForgetScriptingOf
 * drops an instance's queued work and page objects.
 */
#include "browser/script_runtime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "browser/script_objects.h"
#include "npapi/local_runtime.h"

namespace minibrowser {
namespace {

bool Evaluate(NPP instance, NPObject*, NPString* script, NPVariant* result) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  if (browserInstance == nullptr || script == nullptr || result == nullptr) return false;
  // A null character pointer is read as an empty script, which matches no expression.
  std::string text(script->UTF8Characters != nullptr ? script->UTF8Characters : "",
                   script->UTF8Characters != nullptr ? script->UTF8Length : 0);
  return EvaluateFixedExpression(*browserInstance, text, *result);
}

void SetException(NPObject*, const NPUTF8* message) {
  std::printf("Script exception: %s\n", message != nullptr ? message : "");
}

// --- Variables and drawing --------------------------------------------------------------------

NPError GetValue(NPP instance, NPNVariable variable, void* value) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  // A null instance is accepted for the two boolean variables, which need no instance.
  if (value == nullptr) return NPERR_INVALID_PARAM;
  switch (variable) {
    case NPNVjavascriptEnabledBool:
    case NPNVSupportsWindowless:
      *static_cast<NPBool*>(value) = 1;
      return NPERR_NO_ERROR;
    case NPNVWindowNPObject:
    case NPNVPluginElementNPObject: {
      if (browserInstance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
      NPObject* object = variable == NPNVWindowNPObject ? WindowObject(*browserInstance)
                                                        : ElementObject(*browserInstance);
      *static_cast<NPObject**>(value) = local_runtime::RetainObject(object);
      return object != nullptr ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
    }
    default:
      // No toolkit, no X display, no other variable.
      return NPERR_GENERIC_ERROR;
  }
}

NPError SetValue(NPP instance, NPPVariable variable, void* value) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  if (browserInstance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // The boolean comes as the pointer's value itself.
  bool on = value != nullptr;
  switch (variable) {
    case NPPVpluginWindowBool:
      std::printf("[%d] SetValue windowed %s\n", browserInstance->number, on ? "yes" : "no");
      return NPERR_NO_ERROR;
    case NPPVpluginTransparentBool:
      std::printf("[%d] SetValue transparent %s\n", browserInstance->number, on ? "yes" : "no");
      return NPERR_NO_ERROR;
    default:
      return NPERR_GENERIC_ERROR;
  }
}

void InvalidateRect(NPP instance, NPRect* rect) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  if (browserInstance == nullptr || rect == nullptr) return;
  std::printf("[%d] InvalidateRect %u,%u,%u,%u\n", browserInstance->number, rect->top, rect->left,
              rect->bottom, rect->right);
}

void InvalidateRegion(NPP instance, NPRegion) {
  if (BrowserInstance* browserInstance = BrowserInstance::Of(instance))
    std::printf("[%d] InvalidateRegion\n", browserInstance->number);
}

void ForceRedraw(NPP instance) {
  if (BrowserInstance* browserInstance = BrowserInstance::Of(instance))
    std::printf("[%d] ForceRedraw\n", browserInstance->number);
}

void PushPopupsEnabledState(NPP, NPBool) {}
void PopPopupsEnabledState(NPP) {}

// --- Calls from the plug-in's threads, timers --------------------------------------------------

struct QueuedCall {
  NPP instance;
  std::function<void()> call;
};

struct Timer {
  NPP instance;
  uint32_t id;
  std::chrono::milliseconds interval;
  bool repeat;
  NPN_TimerProc call;
  std::chrono::steady_clock::time_point due;
};

// Filled from any thread; emptied on the browser's.
std::mutex queueLock;
std::vector<QueuedCall> queued;
std::vector<Timer> timers;
// Incremented before use, so timer ids start at 1 and ScheduleTimer's 0 can mean failure.
uint32_t lastTimerId = 0;

void PluginThreadAsyncCall(NPP instance, void (*call)(void*), void* data) {
  if (BrowserInstance::Of(instance) == nullptr || call == nullptr) return;
  std::lock_guard<std::mutex> hold(queueLock);
  // The function pointer and its data are bound into one call, so plug-in calls and browser calls
  // share a single queue.
  queued.push_back({instance, [call, data] { call(data); }});
}

uint32_t ScheduleTimer(NPP instance, uint32_t interval, NPBool repeat, NPN_TimerProc call) {
  if (BrowserInstance::Of(instance) == nullptr || call == nullptr) return 0;
  std::lock_guard<std::mutex> hold(queueLock);
  auto period = std::chrono::milliseconds(interval);
  timers.push_back({instance, ++lastTimerId, period, repeat != 0, call,
                    std::chrono::steady_clock::now() + period});
  return lastTimerId;
}

void UnscheduleTimer(NPP, uint32_t id) {
  std::lock_guard<std::mutex> hold(queueLock);
  // Unknown ids are ignored, and the instance argument is not checked.
  std::erase_if(timers, [id](const Timer& timer) { return timer.id == id; });
}

}  // namespace

void QueueForBrowserThread(BrowserInstance& instance, std::function<void()> call) {
  std::lock_guard<std::mutex> hold(queueLock);
  queued.push_back({&instance.npp, std::move(call)});
}

void RunPendingCalls() {
  std::vector<QueuedCall> calls;
  std::vector<std::pair<NPP, std::pair<uint32_t, NPN_TimerProc>>> due;
  {
    std::lock_guard<std::mutex> hold(queueLock);
    // Swapping takes every queued call at once and leaves the queue empty for calls made while
    // these run.
    calls.swap(queued);
    auto now = std::chrono::steady_clock::now();
    for (Timer& timer : timers) {
      if (timer.due > now) continue;
      due.push_back({timer.instance, {timer.id, timer.call}});
      // The next due time counts from now, not from the old due time. A 100 ms timer due at 100
      // and checked at 130 next falls due at 230.
      timer.due = now + timer.interval;
      if (!timer.repeat) timer.call = nullptr;  // fired once: goes
    }
    // One-shot timers fired in this pass had their call cleared above and are removed here.
    std::erase_if(timers, [](const Timer& timer) { return timer.call == nullptr; });
  }
  // Outside the lock: a call may queue another or schedule a timer.
  for (const QueuedCall& call : calls) call.call();
  for (const auto& [instance, timer] : due) timer.second(instance, timer.first);
}

void ForgetScriptingOf(BrowserInstance& instance) {
  {
    std::lock_guard<std::mutex> hold(queueLock);
    NPP npp = &instance.npp;
    // The key &instance.npp matches what QueueForBrowserThread and the NPP-based calls store.
    std::erase_if(queued, [npp](const QueuedCall& call) { return call.instance == npp; });
    std::erase_if(timers, [npp](const Timer& timer) { return timer.instance == npp; });
  }
  // Page objects are released after the lock is dropped.
  ReleasePageObjects(instance);
}

NPNetscapeFuncsLater LaterBrowserFunctions() {
  NPNetscapeFuncsLater later{};
  later.getvalue = GetValue;
  later.setvalue = SetValue;
  later.invalidaterect = InvalidateRect;
  later.invalidateregion = InvalidateRegion;
  later.forceredraw = ForceRedraw;
  // evaluate and setexception are set after FillRuntimeFunctions, so these two entries hold this
  // file's functions whatever that call wrote.
  local_runtime::FillRuntimeFunctions(later);
  later.evaluate = Evaluate;
  later.setexception = SetException;
  later.pushpopupsenabledstate = PushPopupsEnabledState;
  later.poppopupsenabledstate = PopPopupsEnabledState;
  later.pluginthreadasynccall = PluginThreadAsyncCall;
  later.scheduletimer = ScheduleTimer;
  later.unscheduletimer = UnscheduleTimer;
  return later;
}

}  // namespace minibrowser
