// The list box: a column of items with one selection; LN_SELECT when it changes, LN_ENTER on a
// double click or Enter.
#include <algorithm>

#include "control_support.h"
#include "list_model.h"
#include "os2/pmgpi.h"
#include "window_class.h"

namespace pm {
namespace {

constexpr LONG kItemHeight = 12;

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL inner = PaintField(hps, rect);
  const ListModel& list = StateOf<ListModel>(hwnd);
  bool enabled = WinIsWindowEnabled(hwnd);
  LONG top = inner.yTop;
  for (size_t i = size_t(std::max<LONG>(list.top, 0)); i < list.items.size() && top > inner.yBottom;
       ++i, top -= kItemHeight) {
    RECTL line = {inner.xLeft, top - kItemHeight, inner.xRight, top};
    bool selected = LONG(i) == list.selection;
    if (selected) WinFillRect(hps, &line, SYSCLR_HILITEBACKGROUND);
    LONG fore = !enabled   ? SYSCLR_MENUDISABLEDTEXT
                : selected ? SYSCLR_HILITEFOREGROUND
                           : ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
    WinDrawText(hps, -1, list.items[i].text.c_str(), &line, fore, 0, DT_LEFT | DT_VCENTER);
  }
  WinEndPaint(hps);
}

void Select(HWND hwnd, LONG index) {
  WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
}

}  // namespace

MRESULT ListBoxProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ListModel& list = StateOf<ListModel>(hwnd);
  std::optional<MRESULT> answered = ListMessage(list, msg, mp1, mp2, [hwnd] {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, LN_SELECT);
  });
  if (answered) {
    if (msg != LM_QUERYITEMCOUNT && msg != LM_QUERYSELECTION && msg != LM_QUERYITEMTEXT)
      WinInvalidateRect(hwnd, nullptr, FALSE);
    return *answered;
  }
  switch (msg) {
    case WM_CHAR: {
      USHORT key = VirtualKeyOf(mp1, mp2);
      LONG count = LONG(list.items.size());
      if (key == VK_ENTER || key == VK_NEWLINE) {
        Notify(hwnd, LN_ENTER);
        return MRFROMLONG(TRUE);
      }
      if ((key == VK_DOWN || key == VK_UP) && count > 0) {
        LONG next = list.selection + (key == VK_DOWN ? 1 : -1);
        Select(hwnd, std::clamp<LONG>(next, 0, count - 1));
        return MRFROMLONG(TRUE);
      }
      return PassToOwner(hwnd, msg, mp1, mp2);
    }
    case WM_BUTTON1CLICK:
    case WM_BUTTON1DBLCLK: {
      // The item under the pointer position in mp1 (window coordinates).
      RECTL rect;
      WinQueryWindowRect(hwnd, &rect);
      LONG index = list.top + (rect.yTop - 1 - SHORT(SHORT2FROMMP(mp1))) / kItemHeight;
      if (index >= 0 && index < LONG(list.items.size())) {
        Select(hwnd, index);
        if (msg == WM_BUTTON1DBLCLK) Notify(hwnd, LN_ENTER);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_SETFOCUS:
      Notify(hwnd, SHORT1FROMMP(mp2) != 0 ? LN_SETFOCUS : LN_KILLFOCUS);
      return MRFROMLONG(0);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
