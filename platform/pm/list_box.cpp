// The list box: a column of items with one selection; LN_SELECT when it changes, LN_ENTER on a
// double click or Enter. A vertical scroll bar always, a horizontal one with LS_HORZSCROLL; the
// selection is scrolled into view.
#include <algorithm>

#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"
#include "platform/pm/font.h"
#include "platform/pm/list_model.h"
#include "platform/pm/presentation_parameters.h"
#include "platform/pm/scroll_bar.h"
#include "platform/pm/window_class.h"

namespace pm {
namespace {

// Row height in pixels for hit-testing and painting.
constexpr LONG kItemHeight = 12;

struct ListBoxState : ListModel {
  // Used only when LS_HORZSCROLL gives the box a horizontal bar.
  LONG left = 0;  // characters scrolled out at the left
};

struct Geometry {
  ScrollLayout layout;
  ScrollAxis rows;
  ScrollAxis columns;
};

Geometry GeometryOf(HWND hwnd) {
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  // Inset 2 pixels at the sides and 1 pixel at the top and bottom, inside the field frame.
  RECTL inner = {rect.xLeft + 2, rect.yBottom + 1, rect.xRight - 2, rect.yTop - 1};
  const Window* window = FindWindow(hwnd);
  ListBoxState& list = StateOf<ListBoxState>(hwnd);
  Geometry geometry{LayOutScrollBars(inner, true, (window->style & LS_HORZSCROLL) != 0), {}, {}};
  const RECTL& content = geometry.layout.content;
  Font font = FontFromName(InheritedFont(hwnd).value_or(""));
  size_t longest = 0;
  for (const ListItem& item : list.items) longest = std::max(longest, item.text.size());
  // Rows that fit are counted in whole items, at least 1. A content area 100 pixels tall holds 100
  // / 12 = 8 rows.
  geometry.rows = {list.top, std::max<LONG>(1, (content.yTop - content.yBottom) / kItemHeight),
                   LONG(list.items.size()), 1};
  // Without its bar the box does not scroll sideways.
  geometry.columns = {list.left,
                      std::max<LONG>(1, (content.xRight - content.xLeft) / font.CharWidth()),
                      geometry.layout.horizontal ? LONG(longest) : 0, 1};
  return geometry;
}

// Keeps the part shown within the items, and the selection in it when asked.
void Settle(HWND hwnd, bool showSelection) {
  // With a selection and showSelection, FirstShowing picks the top that brings the selection into
  // view. Otherwise the top is only clamped to the range the rows axis allows.
  ListBoxState& list = StateOf<ListBoxState>(hwnd);
  Geometry geometry = GeometryOf(hwnd);
  if (showSelection && list.selection != LIT_NONE) {
    list.top = FirstShowing(geometry.rows, list.selection, 1);
  } else {
    list.top = std::clamp<LONG>(list.top, 0, geometry.rows.Last());
  }
  list.left = std::clamp<LONG>(list.left, 0, geometry.columns.Last());
}

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  PaintField(hps, rect);
  const ListBoxState& list = StateOf<ListBoxState>(hwnd);
  Geometry geometry = GeometryOf(hwnd);
  const RECTL& content = geometry.layout.content;
  bool enabled = WinIsWindowEnabled(hwnd);
  LONG top = content.yTop;
  // Draws from the top index down while a whole row still fits above the content bottom.
  for (size_t i = size_t(std::max<LONG>(list.top, 0));
       i < list.items.size() && top - kItemHeight >= content.yBottom; ++i, top -= kItemHeight) {
    RECTL line = {content.xLeft, top - kItemHeight, content.xRight, top};
    bool selected = LONG(i) == list.selection;
    if (selected) WinFillRect(hps, &line, SYSCLR_HILITEBACKGROUND);
    LONG fore = !enabled   ? SYSCLR_MENUDISABLEDTEXT
                : selected ? SYSCLR_HILITEFOREGROUND
                           : ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
    const std::string& text = list.items[i].text;
    // Scrolling sideways drops the first left characters; a text shorter than that shows as empty.
    std::string shown = size_t(list.left) < text.size() ? text.substr(size_t(list.left)) : "";
    WinDrawText(hps, -1, shown.c_str(), &line, fore, 0, DT_LEFT | DT_VCENTER);
  }
  if (geometry.layout.vertical) PaintScrollBar(hps, *geometry.layout.vertical, true, geometry.rows);
  if (geometry.layout.horizontal)
    PaintScrollBar(hps, *geometry.layout.horizontal, false, geometry.columns);
  WinEndPaint(hps);
}

void Select(HWND hwnd, LONG index) {
  // Goes through the window's own LM_SELECTITEM, so the keyboard and the mouse get the same
  // scroll-into-view, repaint and LN_SELECT as a program's request.
  WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
}

void Scroll(HWND hwnd, bool vertical, USHORT command, LONG position) {
  ListBoxState& list = StateOf<ListBoxState>(hwnd);
  Geometry geometry = GeometryOf(hwnd);
  if (vertical) {
    list.top = ScrolledFirst(geometry.rows, command, position);
  } else {
    list.left = ScrolledFirst(geometry.columns, command, position);
  }
  // Both axes come from ScrolledFirst, and the whole box is repainted.
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// A click on a scroll bar scrolls; true when it was on one.
bool ClickOnScrollBar(HWND hwnd, POINTL point) {
  Geometry geometry = GeometryOf(hwnd);
  std::optional<ScrollClick> click =
      ScrollClickAt(geometry.layout, geometry.rows, geometry.columns, point);
  // A click on a bar that yields no command is still taken as handled, without scrolling.
  if (click && click->command != 0) Scroll(hwnd, click->vertical, click->command, 0);
  return click.has_value();
}

}  // namespace

MRESULT ListBoxProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ListBoxState& list = StateOf<ListBoxState>(hwnd);
  // Runs only when the selection changes: the selection is scrolled into view, the box repainted
  // and the owner sent LN_SELECT.
  std::optional<MRESULT> answered = ListMessage(list, msg, mp1, mp2, [hwnd] {
    Settle(hwnd, true);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, LN_SELECT);
  });
  if (answered) {
    // After every LM message other than these four queries, the top and left are clamped again and
    // the box repainted.
    if (msg != LM_QUERYITEMCOUNT && msg != LM_QUERYSELECTION && msg != LM_QUERYITEMTEXT &&
        msg != LM_QUERYTOPINDEX) {
      Settle(hwnd, false);
      WinInvalidateRect(hwnd, nullptr, FALSE);
    }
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
        // Moving past either end stays on the first or last item.
        Select(hwnd, std::clamp<LONG>(next, 0, count - 1));
        return MRFROMLONG(TRUE);
      }
      return PassToOwner(hwnd, msg, mp1, mp2);
    }
    case WM_BUTTON1CLICK:
    case WM_BUTTON1DBLCLK: {
      // The item under the pointer position in mp1 (window coordinates).
      POINTL point{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
      if (ClickOnScrollBar(hwnd, point)) return MRFROMLONG(TRUE);
      const RECTL content = GeometryOf(hwnd).layout.content;
      // Rows count down from the content top. With top 3, a content top of 100 and y 80, (100 - 1
      // - 80) / 12 = 1, so item 4.
      LONG index = list.top + (content.yTop - 1 - point.y) / kItemHeight;
      // The y check is needed because a point just above the content gives a small negative
      // quotient that truncates to 0, which would pick the top item.
      if (point.y < content.yTop && index >= 0 && index < LONG(list.items.size())) {
        Select(hwnd, index);
        if (msg == WM_BUTTON1DBLCLK) Notify(hwnd, LN_ENTER);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The high short of mp2 is the scroll command and the low short, signed, the position.
      Scroll(hwnd, msg == WM_VSCROLL, SHORT2FROMMP(mp2), SHORT(SHORT1FROMMP(mp2)));
      return MRFROMLONG(0);
    case WM_SIZE:
      // After a size change the selection is kept in view.
      Settle(hwnd, true);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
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
