// Scroll bars of the list box and the multi-line edit: drawn where the styles ask for them,
// moved by their arrows, troughs and WM_VSCROLL / WM_HSCROLL, and following the selection or the
// cursor so that what the user chose or what was added last is in view.
#include <gtest/gtest.h>

#include <string>

#include "platform/os2/os2.h"
#include "platform/os2/pmext.h"

namespace {

constexpr ULONG kScrollBar = 0xCCCCCC;  // SYSCLR_SCROLLBAR of the platform

class ScrollingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 10, 10, 400, 300, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
  }
  void TearDown() override { WinDestroyWindow(owner_); }
  HWND Control(PCSZ windowClass, ULONG style, LONG cx, LONG cy) {
    return WinCreateWindow(owner_, windowClass, "", WS_VISIBLE | style, 0, 0, cx, cy, owner_,
                           HWND_TOP, 50, nullptr, nullptr);
  }
  HWND owner_ = NULLHANDLE;
};

LONG TopIndex(HWND list) {
  return SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, MPVOID, MPVOID)));
}

// Twenty items in a box four rows high.
HWND FillList(HWND list) {
  for (int i = 0; i < 20; ++i) {
    std::string item = "item " + std::to_string(i);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
  }
  return list;
}

bool ShowsColour(const Os2Image& image, ULONG colour, LONG left, LONG right) {
  for (LONG y = 0; y < image.height; ++y)
    for (LONG x = left; x < right; ++x)
      if (image.At(x, y) == colour) return true;
  return false;
}

TEST_F(ScrollingTest, ListBoxScrollCommandsMoveTheTopItem) {
  struct Case {
    const char* name;
    USHORT command;
    SHORT position;
    LONG top;
  };
  const Case cases[] = {
      {"line down", SB_LINEDOWN, 0, 6},
      {"line up", SB_LINEUP, 0, 4},
      {"page down", SB_PAGEDOWN, 0, 8},
      {"page up", SB_PAGEUP, 0, 2},
      {"slider", SB_SLIDERPOSITION, 9, 9},
      {"beyond the end", SB_SLIDERPOSITION, 99, 16},
      {"before the start", SB_SLIDERPOSITION, -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = FillList(Control(WC_LISTBOX, 0, 100, 50));
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(5), MPVOID);
    WinSendMsg(list, WM_VSCROLL, MPFROMSHORT(50), MPFROM2SHORT(c.position, c.command));
    EXPECT_EQ(TopIndex(list), c.top);
    WinDestroyWindow(list);
  }
}

TEST_F(ScrollingTest, ListBoxBarIsDrawnAndItsArrowsAndTroughScroll) {
  HWND list = FillList(Control(WC_LISTBOX, 0, 100, 50));
  Os2Image picture = Os2RenderWindow(list);
  EXPECT_TRUE(ShowsColour(picture, kScrollBar, 86, 98)) << "a vertical bar at the right";
  auto click = [&](LONG x, LONG y) {
    WinSendMsg(list, WM_BUTTON1CLICK, MPFROM2SHORT(x, y), MPVOID);
  };
  click(92, 3);  // the down arrow
  EXPECT_EQ(TopIndex(list), 1);
  click(92, 15);  // the trough below the slider
  EXPECT_EQ(TopIndex(list), 4);
  click(92, 46);  // the up arrow
  EXPECT_EQ(TopIndex(list), 3);
  EXPECT_EQ(
      SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))),
      LIT_NONE)
      << "a click on the bar selects nothing";
  click(10, 46);  // the first row shown
  EXPECT_EQ(
      SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))), 3);
}

// Chosen by the program, by the arrow keys or by deleting what was above: the selected row
// is shown, highlighted.
TEST_F(ScrollingTest, ListBoxKeepsTheSelectionInView) {
  HWND list = FillList(Control(WC_LISTBOX, 0, 100, 50));
  Os2Image before = Os2RenderWindow(list);
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(15), MPFROMSHORT(TRUE));
  LONG top = TopIndex(list);
  EXPECT_LE(top, 15);
  EXPECT_GT(top + 4, 15);
  Os2Image after = Os2RenderWindow(list);
  EXPECT_NE(before.pixels, after.pixels);
  WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(0), MPVOID);
  Os2PressKey(list, VK_DOWN);
  top = TopIndex(list);
  EXPECT_LE(top, 16);
  EXPECT_GT(top + 4, 16) << "the arrow key brings the selection back into view";
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(19), MPFROMSHORT(TRUE));
  for (int i = 0; i < 18; ++i) WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(0), MPVOID);
  EXPECT_EQ(TopIndex(list), 0) << "two items left: nothing to scroll";
}

TEST_F(ScrollingTest, HorizontalBarOnlyWhereTheStyleAsksAndItShiftsTheText) {
  for (bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "LS_HORZSCROLL" : "no LS_HORZSCROLL");
    HWND list = Control(WC_LISTBOX, horizontal ? LS_HORZSCROLL : 0, 100, 61);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END),
               MPFROMP("a text far wider than the box that holds it"));
    Os2Image picture = Os2RenderWindow(list);
    EXPECT_EQ(ShowsColour(picture, kScrollBar, 2, 80), horizontal) << "a bar along the bottom";
    WinSendMsg(list, WM_HSCROLL, MPFROMSHORT(50), MPFROM2SHORT(0, SB_LINERIGHT));
    Os2Image shifted = Os2RenderWindow(list);
    EXPECT_EQ(shifted.pixels != picture.pixels, horizontal);
    WinDestroyWindow(list);
  }
}

std::string FromFirstShown(HWND edit, const std::string& text) {
  return text.substr(LONGFROMMR(WinSendMsg(edit, MLM_QUERYFIRSTCHAR, MPVOID, MPVOID)));
}

void Append(HWND edit, const std::string& text) {
  LONG end = WinQueryWindowTextLength(edit);
  WinSendMsg(edit, MLM_SETSEL, MPFROMLONG(end), MPFROMLONG(end));
  WinSendMsg(edit, MLM_INSERT, MPFROMP(text.c_str()), MPVOID);
}

// Five lines fit (10 pixels each above an 11-pixel bar); lines appended at the end stay in view.
TEST_F(ScrollingTest, MultiLineEditFollowsTheLastLineAndScrollsBack) {
  HWND edit = Control(WC_MLE, MLS_READONLY | MLS_VSCROLL | MLS_HSCROLL, 150, 63);
  WinSendMsg(edit, MLM_SETTEXTLIMIT, MPFROMLONG(65536), MPVOID);
  std::string text;
  for (int i = 0; i < 30; ++i) {
    std::string line = (i == 0 ? "" : "\n") + std::string("line ") + std::to_string(i);
    text += line;
    Append(edit, line);
  }
  EXPECT_EQ(FromFirstShown(edit, text), "line 25\nline 26\nline 27\nline 28\nline 29");
  Os2Image picture = Os2RenderWindow(edit);
  EXPECT_TRUE(ShowsColour(picture, kScrollBar, 140, 148)) << "a vertical bar";
  EXPECT_TRUE(ShowsColour(picture, kScrollBar, 2, 120)) << "a horizontal bar";
  WinSendMsg(edit, WM_VSCROLL, MPFROMSHORT(50), MPFROM2SHORT(0, SB_PAGEUP));
  EXPECT_EQ(FromFirstShown(edit, text).substr(0, 8), "line 21\n");
  WinSendMsg(edit, WM_VSCROLL, MPFROMSHORT(50), MPFROM2SHORT(0, SB_SLIDERPOSITION));
  EXPECT_EQ(FromFirstShown(edit, text), text);
  WinSetWindowText(edit, "new");
  EXPECT_EQ(FromFirstShown(edit, "new"), "new") << "new text starts at the top";
}

// A long line scrolls the view to its end; the short line after it is shown from its start.
TEST_F(ScrollingTest, MultiLineEditShowsALineAfterALongOneFromItsStart) {
  HWND edit = Control(WC_MLE, MLS_READONLY | MLS_VSCROLL | MLS_HSCROLL, 150, 63);
  Append(edit, "short");
  Os2Image start = Os2RenderWindow(edit);
  Append(edit, "\n" + std::string(60, 'w'));
  Os2Image scrolled = Os2RenderWindow(edit);
  EXPECT_NE(scrolled.pixels, start.pixels);
  Append(edit, "\nshort");
  Os2Image back = Os2RenderWindow(edit);
  // The first line's "short" is drawn where it was at the start.
  for (LONG y = 52; y < 62; ++y)
    for (LONG x = 2; x < 40; ++x) ASSERT_EQ(back.At(x, y), start.At(x, y)) << x << ", " << y;
}

TEST_F(ScrollingTest, MultiLineEditWithoutScrollStylesDrawsNoBars) {
  HWND edit = Control(WC_MLE, 0, 150, 63);
  WinSetWindowText(edit, "one\ntwo");
  Os2Image picture = Os2RenderWindow(edit);
  EXPECT_FALSE(ShowsColour(picture, kScrollBar, 0, 150));
}

}  // namespace
