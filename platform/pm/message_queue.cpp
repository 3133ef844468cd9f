/*
 * Implements one process-wide message queue: posted messages kept in order, plus a WM_PAINT made
 * up on demand for an invalid window that is visible all the way up to the desktop. TakeMessage
 * first scans the posted messages for one matching the window and message-range filter and runs
 * accelerator translation on it. Only when none matches does it fall back to a paint message.
 * WinGetMsg calls TakeMessage repeatedly, running the idle hook between attempts, and yields
 * WM_QUIT once the queue is empty and the hook has nothing to do; WinPeekMsg makes one attempt.
 * WinSendMsg calls the window procedure directly, and the queue also holds the pointer position
 * stamped on each message.
 */
#include "platform/pm/message_queue.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "platform/pm/accelerators.h"
#include "platform/pm/timers.h"
#include "platform/pm/window_table.h"

namespace pm {
namespace {

struct Queue {
  std::deque<QMSG> posted;
  IdleHook idle;
  POINTL pointer = {0, 0};
};

Queue& TheQueue() {
  // Allocated once and never deleted, so it survives static destruction.
  static Queue* queue = new Queue;
  return *queue;
}

bool Matches(const QMSG& message, HWND hwndFilter, ULONG first, ULONG last) {
  // A filter window matches messages for itself and for its child windows.
  if (hwndFilter != NULLHANDLE && message.hwnd != hwndFilter &&
      !WinIsChild(message.hwnd, hwndFilter))
    return false;
  // A range of 0 to 0 accepts every message; otherwise both bounds are inclusive.
  return (first == 0 && last == 0) || (message.msg >= first && message.msg <= last);
}

bool ShownOnScreen(const Window& window) {
  // A hidden or destroying ancestor hides the window; a parent chain that stops before reaching
  // the desktop also counts as not shown.
  for (const Window* w = &window; w != nullptr; w = FindWindow(w->parent)) {
    if ((w->style & WS_VISIBLE) == 0 || w->destroying) return false;
    if (w->handle == HWND_DESKTOP) return true;
  }
  return false;
}

std::optional<QMSG> PaintMessage(HWND hwndFilter, ULONG first, ULONG last) {
  for (HWND hwnd : AllWindows()) {
    Window* window = FindWindow(hwnd);
    // The desktop is never painted; windows are tried in the order AllWindows returns them.
    if (!window->invalid || hwnd == HWND_DESKTOP || !ShownOnScreen(*window)) continue;
    QMSG message = {hwnd, WM_PAINT, MPVOID, MPVOID, Now(), TheQueue().pointer, 0};
    if (Matches(message, hwndFilter, first, last)) return message;
  }
  return std::nullopt;
}

}  // namespace

void DropMessages(HWND destroyed) {
  std::erase_if(TheQueue().posted, [&](const QMSG& message) { return message.hwnd == destroyed; });
}

void SetIdleHook(IdleHook hook) {
  TheQueue().idle = std::move(hook);
}

bool RunIdle() {
  // The hook is copied before the call, so the hook can replace itself through SetIdleHook while
  // it is running.
  IdleHook hook = TheQueue().idle;
  return hook && hook();
}

bool TakeMessage(QMSG& message, HWND hwndFilter, ULONG first, ULONG last, bool remove) {
  auto& posted = TheQueue().posted;
  auto found = std::find_if(posted.begin(), posted.end(), [&](const QMSG& candidate) {
    return Matches(candidate, hwndFilter, first, last);
  });
  if (found != posted.end()) {
    message = *found;
    if (remove) posted.erase(found);
    // Translation runs on the copy handed back, whether or not the message was removed.
    TranslateAccelerators(message);
    return true;
  }
  std::optional<QMSG> paint = PaintMessage(hwndFilter, first, last);
  if (!paint) return false;
  message = *paint;
  // A procedure that never validates its window must not be painted for ever.
  if (remove) FindWindow(message.hwnd)->invalid = false;
  return true;
}

}  // namespace pm

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr || window->procedure == nullptr) return MRFROMLONG(0);
  return window->procedure(hwnd, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // A null target is accepted and queued; WinDispatchMsg returns 0 for it without calling any
  // procedure.
  if (hwnd != NULLHANDLE && pm::CheckedWindow(hwnd) == nullptr) return FALSE;
  pm::TheQueue().posted.push_back({hwnd, msg, mp1, mp2, pm::Now(), pm::TheQueue().pointer, 0});
  return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr || pfnwp == nullptr) return nullptr;
  // The previous procedure is returned so the new one can pass messages on to it.
  return std::exchange(window->procedure, pfnwp);
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  (void)hab;
  while (!pm::TakeMessage(*pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true)) {
    // The hook may post messages, so TakeMessage is retried until the hook reports nothing to do.
    if (pm::RunIdle()) continue;
    *pqmsg = {NULLHANDLE, WM_QUIT, MPVOID, MPVOID, pm::Now(), pm::TheQueue().pointer, 0};
    break;
  }
  // FALSE only for WM_QUIT, whether it was made up here or posted.
  return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl) {
  (void)hab;
  return pm::TakeMessage(*pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0);
}

MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg) {
  (void)hab;
  if (pqmsg == nullptr || pqmsg->hwnd == NULLHANDLE) return MRFROMLONG(0);
  return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl) {
  (void)hwndDesktop;
  if (pptl == nullptr) return FALSE;
  *pptl = pm::TheQueue().pointer;
  return TRUE;
}

BOOL WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y) {
  (void)hwndDesktop;
  pm::TheQueue().pointer = {x, y};
  return TRUE;
}
