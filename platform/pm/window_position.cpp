// Position, size, z-order and family of windows. Coordinates are PM's: the origin is the lower-left
// corner of the parent window, y grows upwards.
#include <algorithm>

#include "platform/pm/window_table.h"

namespace pm {
namespace {

// Works like the insertion at creation, but first removes the window itself, so insertBehind can
// never find the window's own old place.
void MoveInZOrder(Window& window, HWND insertBehind) {
  Window* parent = FindWindow(window.parent);
  if (parent == nullptr) return;
  auto& siblings = parent->children;
  std::erase(siblings, window.handle);
  auto place = siblings.begin();
  if (insertBehind == HWND_BOTTOM) {
    place = siblings.end();
  } else if (insertBehind != HWND_TOP) {
    auto found = std::find(siblings.begin(), siblings.end(), insertBehind);
    place = found != siblings.end() ? found + 1 : siblings.begin();
  }
  siblings.insert(place, window.handle);
}

// A negative step gives the sibling just above in the z-order and any other step the one just
// below; an end of the list gives NULLHANDLE.
HWND Sibling(const Window& window, int step) {
  const Window* parent = FindWindow(window.parent);
  if (parent == nullptr) return NULLHANDLE;
  const auto& siblings = parent->children;
  auto self = std::find(siblings.begin(), siblings.end(), window.handle);
  if (self == siblings.end()) return NULLHANDLE;
  if (step < 0) return self == siblings.begin() ? NULLHANDLE : *(self - 1);
  return self + 1 == siblings.end() ? NULLHANDLE : *(self + 1);
}

}  // namespace
}  // namespace pm

// The window may adjust the new position in WM_ADJUSTWINDOWPOS; a new size is announced with
// WM_SIZE (old size in mp1, new in mp2), visibility with WM_SHOW.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr || hwnd == HWND_DESKTOP) return FALSE;
  SWP swp = {fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
  // Fields the caller did not ask to change are filled from the window, so WM_ADJUSTWINDOWPOS
  // always sees a complete rectangle.
  if ((fl & SWP_MOVE) == 0) swp.x = window->x, swp.y = window->y;
  if ((fl & SWP_SIZE) == 0) swp.cx = window->cx, swp.cy = window->cy;
  // The window is asked to adjust only for a move or size and only without SWP_NOADJUST; creation
  // passes SWP_NOADJUST to skip it.
  if ((fl & (SWP_MOVE | SWP_SIZE)) != 0 && (fl & SWP_NOADJUST) == 0) {
    WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), MPVOID);
    // The adjusting handler may destroy the window, and then the call fails.
    if ((window = pm::FindWindow(hwnd)) == nullptr) return FALSE;
  }
  // The old size is taken after adjusting but before anything is applied, so WM_SIZE compares
  // against the real previous size.
  LONG oldCx = window->cx;
  LONG oldCy = window->cy;
  // swp.fl is tested rather than fl, so an adjusting handler can cancel a move, size or z-order
  // change by clearing its flag.
  if ((swp.fl & SWP_MOVE) != 0) window->x = swp.x, window->y = swp.y;
  if ((swp.fl & SWP_SIZE) != 0)
    window->cx = std::max<LONG>(swp.cx, 0), window->cy = std::max<LONG>(swp.cy, 0);
  if ((swp.fl & SWP_ZORDER) != 0) pm::MoveInZOrder(*window, swp.hwndInsertBehind);
  bool resized = window->cx != oldCx || window->cy != oldCy;
  if (resized || (swp.fl & SWP_MOVE) != 0) window->invalid = true;
  if (resized) {
    // Example: 100x50 resized to 200x50 sends mp1 = (100, 50) and mp2 = (200, 50); each value is
    // packed into 16 bits.
    WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(window->cx, window->cy));
  }
  // If both flags are set, SWP_SHOW wins.
  if ((swp.fl & (SWP_SHOW | SWP_HIDE)) != 0) WinShowWindow(hwnd, (swp.fl & SWP_SHOW) != 0);
  return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr || pswp == nullptr) return FALSE;
  // hwndInsertBehind reports the sibling above, or HWND_TOP when the window is first in its
  // parent's list.
  HWND above = pm::Sibling(*window, -1);
  *pswp = {ULONG((window->style & WS_VISIBLE) != 0 ? SWP_SHOW : SWP_HIDE),
           window->cy,
           window->cx,
           window->y,
           window->x,
           above != NULLHANDLE ? above : HWND_TOP,
           hwnd,
           0,
           0};
  return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr || prcl == nullptr) return FALSE;
  *prcl = {0, 0, window->cx, window->cy};
  return TRUE;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  const pm::Window* from = pm::CheckedWindow(hwndFrom);
  const pm::Window* to = pm::CheckedWindow(hwndTo);
  // A null array is allowed when no points are asked for.
  if (from == nullptr || to == nullptr || (prgptl == nullptr && cwpt > 0)) return FALSE;
  POINTL origin = pm::ScreenOrigin(*from);
  POINTL target = pm::ScreenOrigin(*to);
  for (LONG i = 0; i < cwpt; ++i) {
    // Example: from at screen (10, 20) and to at (100, 50) turn the point (5, 5) into (-85, -25).
    prgptl[i].x += origin.x - target.x;
    prgptl[i].y += origin.y - target.y;
  }
  return TRUE;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return NULLHANDLE;
  switch (cmd) {
    case QW_PARENT:
      return window->parent;
    case QW_OWNER:
    case QW_FRAMEOWNER:
      return window->owner;
    case QW_NEXT:
      return pm::Sibling(*window, 1);
    case QW_PREV:
      return pm::Sibling(*window, -1);
    case QW_TOP:
      // The front of children is the top of the z-order.
      return window->children.empty() ? NULLHANDLE : window->children.front();
    case QW_BOTTOM:
      return window->children.empty() ? NULLHANDLE : window->children.back();
    default:
      pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
      return NULLHANDLE;
  }
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
  (void)fRedraw;
  pm::Window* window = pm::CheckedWindow(hwnd);
  pm::Window* parent = pm::CheckedWindow(hwndNewParent);
  // WinIsChild(hwndNewParent, hwnd) is true when the new parent is the window itself or lies below
  // it; accepting that would put a loop in the parent chain.
  if (window == nullptr || parent == nullptr || hwnd == HWND_DESKTOP ||
      WinIsChild(hwndNewParent, hwnd))
    return FALSE;
  if (pm::Window* old = pm::FindWindow(window->parent); old != nullptr)
    std::erase(old->children, hwnd);
  window->parent = hwndNewParent;
  // A reparented window goes to the top of its new parent's z-order.
  parent->children.insert(parent->children.begin(), hwnd);
  window->invalid = true;
  return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr || (hwndNewOwner != NULLHANDLE && !pm::FindWindow(hwndNewOwner)))
    return FALSE;
  pm::SetOwner(*window, hwndNewOwner);
  return TRUE;
}

// True when hwnd is hwndParent or lies below it.
BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
  // Walks the parent links upwards and stops at the desktop or at a window with no recorded
  // parent, such as the object window.
  for (const pm::Window* window = pm::FindWindow(hwnd); window != nullptr;
       window = pm::FindWindow(window->parent)) {
    if (window->handle == hwndParent) return TRUE;
    if (window->handle == HWND_DESKTOP) break;
  }
  return FALSE;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  const pm::Window* parent = pm::CheckedWindow(hwndParent);
  if (parent == nullptr) return NULLHANDLE;
  for (HWND child : parent->children) {
    // Children are searched from the top of the z-order, so with duplicate ids the topmost one is
    // returned.
    if (pm::FindWindow(child)->id == id) return child;
  }
  return NULLHANDLE;
}
