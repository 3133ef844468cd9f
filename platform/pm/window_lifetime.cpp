// Creating and destroying windows.
#include <algorithm>
#include <cstring>

#include "platform/pm/focus.h"
#include "platform/pm/message_queue.h"
#include "platform/pm/presentation_parameters.h"
#include "platform/pm/timers.h"
#include "platform/pm/window_class.h"
#include "platform/pm/window_table.h"

namespace pm {
namespace {

// children holds the top of the z-order first: HWND_TOP inserts at the front, HWND_BOTTOM at the
// end, and a sibling handle inserts just behind it. A handle that is not a sibling falls back to
// the top.
void InsertChild(Window& parent, HWND child, HWND insertBehind) {
  auto& children = parent.children;
  auto place = children.begin();
  if (insertBehind == HWND_BOTTOM) {
    place = children.end();
  } else if (insertBehind != HWND_TOP) {
    auto sibling = std::find(children.begin(), children.end(), insertBehind);
    place = sibling != children.end() ? sibling + 1 : children.begin();
  }
  children.insert(place, child);
}

void Unlink(const Window& window) {
  if (Window* parent = FindWindow(window.parent); parent != nullptr)
    std::erase(parent->children, window.handle);
}

// Children receive WM_DESTROY before their parent; owned windows go with their owner.
void Destroy(HWND hwnd) {
  Window* window = FindWindow(hwnd);
  // The destroying flag stops a second pass when a WM_DESTROY handler or an owned window destroys
  // this window again.
  if (window == nullptr || window->destroying) return;
  window->destroying = true;
  window->style &= ~WS_VISIBLE;
  // Owned windows that are not also children go first; children are handled by the loop over
  // children below.
  for (HWND other : OwnedWindows(hwnd)) {
    const Window* candidate = FindWindow(other);
    if (candidate != nullptr && candidate->owner == hwnd && candidate->parent != hwnd)
      Destroy(other);
  }
  // Reaching this line, the window's own record has been removed during the loop above, so there
  // is nothing left to tear down.
  if (FindWindow(hwnd) == nullptr) return;  // an owned window's WM_DESTROY took it along
  // A copy, because each child's Destroy erases itself from this vector through Unlink.
  std::vector<HWND> children = FindWindow(hwnd)->children;
  for (HWND child : children) Destroy(child);
  // Focus is dropped before WM_DESTROY. Timers and queued messages are cleared after it, so
  // nothing set up by the handler reaches the dead handle.
  LoseFocus(hwnd);
  WinSendMsg(hwnd, WM_DESTROY, MPVOID, MPVOID);
  StopTimers(hwnd);
  DropMessages(hwnd);
  // Looked up again because the WM_DESTROY handler ran arbitrary code.
  if (Window* gone = FindWindow(hwnd); gone != nullptr) {
    Unlink(*gone);
    RemoveWindow(hwnd);
  }
}

}  // namespace
}  // namespace pm

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams) {
  pm::Window* parent = pm::CheckedWindow(hwndParent);
  if (parent == nullptr) return NULLHANDLE;
  const pm::WindowClass* windowClass = pm::FindClass(pszClass);
  if (windowClass == nullptr || (hwndOwner != NULLHANDLE && !pm::FindWindow(hwndOwner))) {
    pm::SetLastError(PMERR_INVALID_PARAMETERS);
    return NULLHANDLE;
  }
  auto created = std::make_unique<pm::Window>();
  created->parent = hwndParent;
  created->owner = hwndOwner;
  created->className = windowClass->name;
  created->procedure = windowClass->procedure;
  // Only the clipping bits of the class style are merged into the window style.
  created->style = flStyle | (windowClass->style & (CS_CLIPCHILDREN | CS_CLIPSIBLINGS));
  created->id = id;
  created->x = x;
  created->y = y;
  created->text = pszName != nullptr ? pszName : "";
  // At least one pointer's worth of window words, so QWL_USER always has room.
  created->words.resize(std::max<size_t>(windowClass->windowBytes, sizeof(void*)));
  // A window created visible starts out waiting for WM_PAINT.
  created->invalid = (flStyle & WS_VISIBLE) != 0;
  pm::LoadPresParams(*created, pPresParams);
  pm::Window& window = pm::AddWindow(std::move(created));
  HWND hwnd = window.handle;
  // The window joins its parent before WM_CREATE, so the creation handler can already see its
  // family and z-order.
  pm::InsertChild(*parent, hwnd, hwndInsertBehind);

  CREATESTRUCT create = {.pPresParams = pPresParams,
                         .pCtlData = pCtlData,
                         .id = id,
                         .hwndInsertBehind = hwndInsertBehind,
                         .hwndOwner = hwndOwner,
                         .cy = cy,
                         .cx = cx,
                         .y = y,
                         .x = x,
                         .flStyle = flStyle,
                         .pszText = pszName,
                         .pszClass = nullptr,
                         .hwndParent = hwndParent};
  // Any non-null result from WM_CREATE aborts creation: the window and everything it made so far
  // are destroyed and the call returns NULLHANDLE.
  if (WinSendMsg(hwnd, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&create)) != nullptr) {
    pm::Destroy(hwnd);
    return NULLHANDLE;
  }
  // The size arrives as a change from nothing, as after every creation in PM.
  if (pm::FindWindow(hwnd) != nullptr && (cx != 0 || cy != 0))
    WinSetWindowPos(hwnd, NULLHANDLE, x, y, cx, cy, SWP_SIZE | SWP_NOADJUST);
  // WM_SIZE handlers may have destroyed the window, in which case the caller gets NULLHANDLE.
  return pm::FindWindow(hwnd) != nullptr ? hwnd : NULLHANDLE;
}

BOOL WinDestroyWindow(HWND hwnd) {
  // The desktop and object roots can never be destroyed.
  if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || pm::CheckedWindow(hwnd) == nullptr)
    return FALSE;
  pm::Destroy(hwnd);
  return TRUE;
}

BOOL WinIsWindow(HAB hab, HWND hwnd) {
  (void)hab;
  const pm::Window* window = pm::FindWindow(hwnd);
  // A window in the middle of destruction already counts as gone.
  return window != nullptr && !window->destroying;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr || pch == nullptr || cchMax <= 0) return 0;
  // The name is truncated to leave room for the NUL: with className "#10" and cchMax 3, "#1" is
  // copied and 2 is returned.
  size_t length = std::min(window->className.size(), size_t(cchMax - 1));
  std::memcpy(pch, window->className.data(), length);
  pch[length] = '\0';
  return LONG(length);
}

HAB WinQueryAnchorBlock(HWND hwnd) {
  // Every live window reports the same anchor block, 1.
  return pm::FindWindow(hwnd) != nullptr ? HAB(1) : NULLHANDLE;
}
