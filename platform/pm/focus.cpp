/*
 * Keeps the one window with the input focus in a file-level handle. WinSetFocus replaces it and
 * sends WM_SETFOCUS, and WinQueryFocus reads it. LoseFocus hands the focus to the destroyed
 * window's parent when the focused window lies in that subtree.
 */
#include "platform/pm/focus.h"

#include "platform/pm/window_table.h"

namespace pm {
namespace {

HWND focus = NULLHANDLE;

bool IsSelfOrDescendant(HWND hwnd, HWND ancestor) {
  for (const Window* window = FindWindow(hwnd); window != nullptr;
       window = FindWindow(window->parent)) {
    if (window->handle == ancestor) return true;
  }
  return false;
}

}  // namespace

void LoseFocus(HWND destroyed) {
  // Nothing to do unless the focus is the destroyed window or one of its descendants.
  if (focus == NULLHANDLE || !IsSelfOrDescendant(focus, destroyed)) return;
  const Window* window = FindWindow(destroyed);
  HWND parent = window != nullptr ? window->parent : NULLHANDLE;
  // Clearing first makes WinSetFocus find no old window, so the dying window gets no WM_SETFOCUS.
  focus = NULLHANDLE;
  // Without a live parent that is not itself being destroyed, the focus stays empty.
  if (parent != HWND_DESKTOP && parent != HWND_OBJECT && FindWindow(parent) != nullptr &&
      !FindWindow(parent)->destroying)
    WinSetFocus(HWND_DESKTOP, parent);
}

}  // namespace pm

// The window that loses the focus hears it first (mp2 FALSE), then the one that gains it.
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus) {
  (void)hwndDesktop;
  if (hwndNewFocus == HWND_DESKTOP) hwndNewFocus = NULLHANDLE;
  if (hwndNewFocus != NULLHANDLE && pm::CheckedWindow(hwndNewFocus) == nullptr) return FALSE;
  HWND old = pm::focus;
  if (old == hwndNewFocus) return TRUE;
  pm::focus = hwndNewFocus;
  if (old != NULLHANDLE && pm::FindWindow(old) != nullptr)
    WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(hwndNewFocus), MPFROMSHORT(FALSE));
  // The old window's WM_SETFOCUS handler may already have moved the focus elsewhere. The new
  // window is told only if it still holds it.
  if (hwndNewFocus != NULLHANDLE && pm::focus == hwndNewFocus)
    WinSendMsg(hwndNewFocus, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
  return TRUE;
}

HWND WinQueryFocus(HWND hwndDesktop) {
  (void)hwndDesktop;
  return pm::focus;
}
