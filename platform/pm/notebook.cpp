// The notebook: pages with tab texts and page windows. Turning to a page asks the owner first
// (BKN_PAGESELECTEDPENDING: a new page id of 0 cancels), then shows the page window in the page
// area and announces BKN_PAGESELECTED.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"
#include "platform/pm/presentation_space.h"
#include "platform/pm/window_class.h"

namespace pm {
namespace {

// id comes from the notebook's nextId; window is the page window placed in the page area while
// this page is on top; data holds the value set through BKM_SETPAGEDATA.
struct Page {
  ULONG id = 0;
  USHORT style = 0;
  HWND window = NULLHANDLE;
  std::string tab;
  std::string status;
  ULONG data = 0;
};

// top is the id of the page shown, 0 when there is none. nextId starts at 1 and only grows, so 0
// never names a page and the ids of deleted pages are not given out again.
struct NotebookState : WindowExtension {
  std::vector<Page> pages;
  ULONG top = 0;
  ULONG nextId = 1;
  LONG tabWidth = 60;
  LONG tabHeight = 16;
  LONG pageBackground = 0xCCCCCC;
};

// Height of the status line strip below the page area.
constexpr LONG kStatusHeight = 14;

NotebookState& State(HWND hwnd) {
  return StateOf<NotebookState>(hwnd);
}

std::vector<Page>::iterator FindPage(NotebookState& book, ULONG id) {
  return std::find_if(book.pages.begin(), book.pages.end(),
                      [&](const Page& page) { return page.id == id; });
}

// The page area in the notebook's coordinates: right of it the major tabs, below it the status.
RECTL PageArea(HWND hwnd) {
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  const NotebookState& book = State(hwnd);
  // Example: a 300 by 200 window with tabWidth 60 gives {2, 14, 238, 198}.
  return {rect.xLeft + 2, rect.yBottom + kStatusHeight, rect.xRight - book.tabWidth - 2,
          rect.yTop - 2};
}

void PlacePage(HWND hwnd, const Page& page) {
  // Nothing is done for a missing window or a handle that no longer names a window.
  if (page.window == NULLHANDLE || !WinIsWindow(1, page.window)) return;
  RECTL area = PageArea(hwnd);
  if (WinQueryWindow(page.window, QW_PARENT) != hwnd) WinSetParent(page.window, hwnd, FALSE);
  // Without BKA_AUTOPAGESIZE the page window keeps its size and is only moved to the page area's
  // corner and shown on top.
  ULONG size = (page.style & BKA_AUTOPAGESIZE) != 0 ? SWP_SIZE : 0;
  WinSetWindowPos(page.window, HWND_TOP, area.xLeft, area.yBottom, area.xRight - area.xLeft,
                  area.yTop - area.yBottom, SWP_MOVE | size | SWP_SHOW | SWP_ZORDER);
}

bool TurnTo(HWND hwnd, ULONG id) {
  NotebookState& book = State(hwnd);
  if (FindPage(book, id) == book.pages.end()) return false;
  // Turning to the page already on top sends no notifications.
  if (id == book.top) return true;
  PAGESELECTNOTIFY notify = {hwnd, book.top, id};
  const Window* window = FindWindow(hwnd);
  if (window->owner != NULLHANDLE)
    WinSendMsg(window->owner, WM_CONTROL, MPFROM2SHORT(window->id, BKN_PAGESELECTEDPENDING),
               MPFROMP(&notify));
  // The owner cancels by setting ulPageIdNew to 0; the top page then stays as it was.
  if (notify.ulPageIdNew == 0) return false;
  // The state is looked up again after the owner's reply, because the owner may have sent the
  // notebook messages while handling it.
  NotebookState& now = State(hwnd);
  auto old = FindPage(now, now.top);
  if (old != now.pages.end() && old->window != NULLHANDLE && WinIsWindow(1, old->window))
    WinShowWindow(old->window, FALSE);
  now.top = id;
  PlacePage(hwnd, *FindPage(now, id));
  WinInvalidateRect(hwnd, nullptr, FALSE);
  // BKN_PAGESELECTED carries 0 as the current page id.
  notify.ulPageIdCur = 0;
  if (window->owner != NULLHANDLE)
    WinSendMsg(window->owner, WM_CONTROL, MPFROM2SHORT(window->id, BKN_PAGESELECTED),
               MPFROMP(&notify));
  return true;
}

ULONG Insert(HWND hwnd, ULONG reference, USHORT style, USHORT order) {
  NotebookState& book = State(hwnd);
  Page page;
  page.id = book.nextId++;
  page.style = style;
  // BKA_LAST and any unlisted order append.
  auto place = book.pages.end();
  if (order == BKA_FIRST) place = book.pages.begin();
  if (order == BKA_NEXT || order == BKA_PREV) {
    auto found = FindPage(book, reference);
    // An unknown reference inserts nothing and returns 0, but the id taken from nextId is not
    // given back.
    if (found == book.pages.end()) return 0;
    place = order == BKA_NEXT ? found + 1 : found;
  }
  book.pages.insert(place, page);
  // The first page becomes top without asking the owner and without placing its window.
  if (book.top == 0) book.top = page.id;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return page.id;
}

ULONG QueryId(HWND hwnd, ULONG reference, USHORT which) {
  NotebookState& book = State(hwnd);
  if (book.pages.empty()) return 0;
  if (which == BKA_FIRST) return book.pages.front().id;
  if (which == BKA_LAST) return book.pages.back().id;
  if (which == BKA_TOP) return book.top;
  auto found = FindPage(book, reference);
  if (found == book.pages.end()) return 0;
  // Example: with pages 1, 2, 3, BKA_NEXT from 3 and BKA_PREV from 1 both give 0.
  if (which == BKA_NEXT) return found + 1 != book.pages.end() ? (found + 1)->id : 0;
  if (which == BKA_PREV) return found != book.pages.begin() ? (found - 1)->id : 0;
  return 0;
}

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(hps, &rect, SYSCLR_DIALOGBACKGROUND);
  NotebookState& book = State(hwnd);
  RECTL area = PageArea(hwnd);
  RECTL page = {area.xLeft - 1, area.yBottom - 1, area.xRight + 1, area.yTop + 1};
  WinDrawBorder(hps, &page, 1, 1, SYSCLR_BUTTONDARK, book.pageBackground, DB_INTERIOR);
  LONG top = area.yTop;
  for (const Page& tab : book.pages) {
    // Tabs are stacked downward in page order from the page area's top, in the strip to its right.
    RECTL box = {area.xRight + 1, top - book.tabHeight, rect.xRight - 1, top};
    PaintBevel(hps, box, false);
    // The top page's tab is filled with the page background, on top of its bevel.
    if (tab.id == book.top) WinFillRect(hps, &box, book.pageBackground);
    WinDrawText(hps, -1, tab.tab.c_str(), &box, SYSCLR_WINDOWTEXT, 0,
                DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    top -= book.tabHeight;
  }
  auto current = FindPage(book, book.top);
  if (current != book.pages.end()) {
    // The status text goes in the strip between the window's bottom and the page area.
    RECTL status = {rect.xLeft + 2, rect.yBottom, area.xRight, area.yBottom - 1};
    WinDrawText(hps, -1, current->status.c_str(), &status, SYSCLR_WINDOWTEXT, 0,
                DT_LEFT | DT_VCENTER);
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT NotebookProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  NotebookState& book = State(hwnd);
  // mp1 is read as a page id for every message, including those where it means something else.
  ULONG id = LONGFROMMP(mp1);
  auto page = FindPage(book, id);
  bool known = page != book.pages.end();
  switch (msg) {
    case BKM_INSERTPAGE:
      return MRFROMLONG(Insert(hwnd, id, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)));
    case BKM_DELETEPAGE: {
      if (!known) return MRFROMLONG(FALSE);
      bool wasTop = id == book.top;
      book.pages.erase(page);
      if (wasTop) {
        // When the top page is deleted, the first remaining page takes its place without notifying
        // the owner.
        book.top = book.pages.empty() ? 0 : book.pages.front().id;
        if (book.top != 0) PlacePage(hwnd, book.pages.front());
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case BKM_QUERYPAGECOUNT:
      return MRFROMSHORT(book.pages.size());
    case BKM_QUERYPAGEID:
      return MRFROMLONG(QueryId(hwnd, id, SHORT1FROMMP(mp2)));
    case BKM_TURNTOPAGE:
      return MRFROMLONG(TurnTo(hwnd, id));
    case BKM_SETPAGEWINDOWHWND:
      if (!known) return MRFROMLONG(FALSE);
      page->window = HWNDFROMMP(mp2);
      // Only the top page's window is shown; a window set for another page is hidden.
      if (id == book.top)
        PlacePage(hwnd, *page);
      else if (page->window != NULLHANDLE)
        WinShowWindow(page->window, FALSE);
      return MRFROMLONG(TRUE);
    case BKM_QUERYPAGEWINDOWHWND:
      return MRFROMLONG(known ? page->window : NULLHANDLE);
    case BKM_SETTABTEXT:
    case BKM_SETSTATUSLINETEXT: {
      if (!known) return MRFROMLONG(FALSE);
      auto* text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
      (msg == BKM_SETTABTEXT ? page->tab : page->status) = text != nullptr ? text : "";
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case BKM_QUERYTABTEXT:
    case BKM_QUERYSTATUSLINETEXT: {
      auto* text = static_cast<PBOOKTEXT>(PVOIDFROMMP(mp2));
      if (!known || text == nullptr) return MRFROMLONG(0);
      const std::string& value = msg == BKM_QUERYTABTEXT ? page->tab : page->status;
      if (text->pString != nullptr && text->textLen > 0) {
        // The copy is cut to fit textLen with its NUL: "General" with textLen 4 gives "Gen". The
        // full length is still returned.
        size_t length = std::min<size_t>(value.size(), text->textLen - 1);
        std::memcpy(text->pString, value.data(), length);
        text->pString[length] = '\0';
      }
      return MRFROMLONG(value.size());
    }
    case BKM_SETPAGEDATA:
      if (!known) return MRFROMLONG(FALSE);
      page->data = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    case BKM_QUERYPAGEDATA:
      return MRFROMLONG(known ? page->data : 0);
    case BKM_QUERYPAGESTYLE:
      return MRFROMSHORT(known ? page->style : 0);
    case BKM_SETDIMENSIONS:
      if (SHORT1FROMMP(mp2) == BKA_MAJORTAB) {
        // Width comes from mp1's low word and height from its high word, each at least 1; the top
        // page is placed again because the page area's width depends on the tab width.
        book.tabWidth = std::max<LONG>(SHORT1FROMMP(mp1), 1);
        book.tabHeight = std::max<LONG>(SHORT2FROMMP(mp1), 1);
        if (auto top = FindPage(book, book.top); top != book.pages.end()) PlacePage(hwnd, *top);
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case BKM_SETNOTEBOOKCOLORS: {
      // Colours are RGB values or system colours.
      auto color = LONG(LONGFROMMP(mp1));
      // A system colour is resolved to its RGB value; any other value is taken as RGB.
      std::optional<uint32_t> system = SystemColor(color);
      if (SHORT1FROMMP(mp2) == BKA_BACKGROUNDPAGECOLORINDEX ||
          SHORT1FROMMP(mp2) == BKA_BACKGROUNDPAGECOLOR)
        book.pageBackground = system ? LONG(*system) : color;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case BKM_CALCPAGERECT: {
      auto* rect = static_cast<PRECTL>(PVOIDFROMMP(mp1));
      // The page area is written whatever rectangle was passed in.
      if (rect != nullptr) *rect = PageArea(hwnd);
      return MRFROMLONG(TRUE);
    }
    case BKM_INVALIDATETABS:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_SIZE:
      if (auto top = FindPage(book, book.top); top != book.pages.end()) PlacePage(hwnd, *top);
      return MRFROMLONG(0);
    case WM_CHAR:
      // Keyboard input goes to the owner unhandled.
      return PassToOwner(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
