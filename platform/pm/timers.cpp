/*
 * Keeps a simulated millisecond clock and a list of timers, each keyed by window and id, in one
 * process-wide Clock that is never freed. WinStartTimer and WinStopTimer add and remove entries,
 * and StopTimers drops all entries of a destroyed window. Time moves only in Os2AdvanceClock,
 * which fires due timers in order of due time. Each firing posts WM_TIMER unless one is already
 * queued for that timer, then dispatches queued messages before the next timer is chosen.
 */
#include "platform/pm/timers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/os2/pmext.h"
#include "platform/pm/message_queue.h"
#include "platform/pm/window_table.h"

namespace pm {
namespace {

struct Timer {
  HWND hwnd;
  ULONG id;
  ULONG period;
  uint64_t due;
};

struct Clock {
  uint64_t now = 0;
  std::vector<Timer> timers;
};

Clock& TheClock() {
  // Allocated once and never deleted, so timers can still be reached while static objects are
  // being destroyed.
  static Clock* clock = new Clock;
  return *clock;
}

// PM keeps at most one WM_TIMER of a timer in the queue.
bool TimerMessagePending(const Timer& timer) {
  // The message is only inspected here, never dispatched; mp1 carries the timer id, which tells
  // this timer's message from that of another timer on the same window.
  QMSG message;
  return TakeMessage(message, timer.hwnd, WM_TIMER, WM_TIMER, false) &&
         LONGFROMMP(message.mp1) == timer.id;
}

void DispatchPending() {
  QMSG message;
  while (TakeMessage(message, NULLHANDLE, 0, 0, true)) WinDispatchMsg(1, &message);
}

}  // namespace

void StopTimers(HWND destroyed) {
  std::erase_if(TheClock().timers, [&](const Timer& timer) { return timer.hwnd == destroyed; });
}

ULONG Now() {
  return ULONG(TheClock().now);
}

}  // namespace pm

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  (void)hab;
  // Id 0 is refused, and so is any handle missing from the window table.
  if (hwnd == NULLHANDLE || pm::CheckedWindow(hwnd) == nullptr || idTimer == 0) return 0;
  auto& clock = pm::TheClock();
  // A zero timeout becomes 1 ms; otherwise due += period would add nothing and Os2AdvanceClock
  // would fire the same timer forever.
  ULONG period = std::max<ULONG>(dtTimeout, 1);
  // Restarting an existing id replaces its entry, so its due time counts from now rather than
  // adding a second entry.
  WinStopTimer(hab, hwnd, idTimer);
  clock.timers.push_back({hwnd, idTimer, period, clock.now + period});
  return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
  (void)hab;
  auto& timers = pm::TheClock().timers;
  return std::erase_if(timers, [&](const pm::Timer& timer) {
           return timer.hwnd == hwnd && timer.id == idTimer;
         }) != 0;
}

ULONG WinGetCurrentTime(HAB hab) {
  (void)hab;
  return pm::Now();
}

void Os2AdvanceClock(ULONG milliseconds) {
  auto& clock = pm::TheClock();
  // Example: now 0, one timer of period 100 and an advance of 250 fire it at 100 and 200; now ends
  // at 250 and the next due time is 300.
  const uint64_t end = clock.now + milliseconds;
  while (true) {
    // The earliest timer is searched again on each pass because handlers run in DispatchPending
    // may start or stop timers and reshape the vector.
    auto next =
        std::min_element(clock.timers.begin(), clock.timers.end(),
                         [](const pm::Timer& a, const pm::Timer& b) { return a.due < b.due; });
    if (next == clock.timers.end() || next->due > end) break;
    clock.now = next->due;
    next->due += next->period;
    // Copied because the dispatch below may erase or move the vector element that next points to.
    pm::Timer fired = *next;
    if (!pm::TimerMessagePending(fired))
      WinPostMsg(fired.hwnd, WM_TIMER, MPFROMLONG(fired.id), MPVOID);
    pm::DispatchPending();
  }
  // The clock ends at the requested time even when no timer fell inside the interval.
  clock.now = end;
  pm::DispatchPending();
}

bool Os2TimerRunning(HWND hwnd, ULONG idTimer) {
  const auto& timers = pm::TheClock().timers;
  return std::any_of(timers.begin(), timers.end(), [&](const pm::Timer& timer) {
    return timer.hwnd == hwnd && timer.id == idTimer;
  });
}
