// Visibility, enabled state and invalid windows.
#include "platform/pm/window_table.h"

namespace pm {
namespace {

// Only marks windows; painting happens in WinUpdateWindow.
void InvalidateTree(Window& window, bool includeChildren) {
  window.invalid = true;
  if (!includeChildren) return;
  for (HWND child : window.children) {
    if (Window* found = FindWindow(child); found != nullptr) InvalidateTree(*found, true);
  }
}

}  // namespace
}  // namespace pm

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return FALSE;
  bool shown = (window->style & WS_VISIBLE) != 0;
  // No change means no WM_SHOW and no invalidation, but still TRUE.
  if (shown == (fShow != FALSE)) return TRUE;
  window->style ^= WS_VISIBLE;
  // Showing invalidates the whole subtree. Hiding marks only the parent, whose area the window
  // uncovers.
  if (fShow) pm::InvalidateTree(*window, true);
  if (pm::Window* parent = pm::FindWindow(window->parent); parent != nullptr)
    parent->invalid = true;
  WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(fShow != FALSE), MPVOID);
  return TRUE;
}

// Visible when the window and all its ancestors are.
BOOL WinIsWindowVisible(HWND hwnd) {
  // A chain that ends without reaching the desktop, as under the object window, counts as not
  // visible.
  for (const pm::Window* window = pm::FindWindow(hwnd); window != nullptr;
       window = pm::FindWindow(window->parent)) {
    if ((window->style & WS_VISIBLE) == 0) return FALSE;
    if (window->handle == HWND_DESKTOP) return TRUE;
  }
  return FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return FALSE;
  bool enabled = (window->style & WS_DISABLED) == 0;
  // As in WinShowWindow, an unchanged state sends no WM_ENABLE.
  if (enabled == (fEnable != FALSE)) return TRUE;
  window->style ^= WS_DISABLED;
  window->invalid = true;
  WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable != FALSE), MPVOID);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  return window != nullptr && (window->style & WS_DISABLED) == 0;
}

// The whole window is repainted; the rectangle only says that something changed.
BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
  (void)prcl;
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return FALSE;
  pm::InvalidateTree(*window, fIncludeChildren != FALSE);
  return TRUE;
}

// Paints the window and its children now if they are invalid.
BOOL WinUpdateWindow(HWND hwnd) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return FALSE;
  // Only an invalid, visible window is sent WM_PAINT; this call leaves the invalid flag unchanged.
  if (window->invalid && WinIsWindowVisible(hwnd)) WinSendMsg(hwnd, WM_PAINT, MPVOID, MPVOID);
  // The paint handler may have destroyed the window, and then its children are not visited.
  if ((window = pm::FindWindow(hwnd)) == nullptr) return TRUE;
  std::vector<HWND> children = window->children;
  // Children run from the bottom of the z-order to the top, so the topmost child paints last, over
  // its siblings.
  for (auto child = children.rbegin(); child != children.rend(); ++child) WinUpdateWindow(*child);
  return TRUE;
}
