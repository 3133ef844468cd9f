// Windows: creation under a parent, position and size in PM's lower-left coordinates, family
// queries, mapping between windows, and destruction with the order of WM_DESTROY.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os2/os2.h"

namespace {

// Holds one recorded message, with mp1 and mp2 kept as the LONG values of the parameters; the
// defaulted == lets the creation test compare a whole event.
struct Event {
  HWND hwnd;
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
  bool operator==(const Event&) const = default;
};

// These are shared with RecordingProcedure, a plain function, and SetUp resets both so that no
// test sees another test's messages or refusal.
std::vector<Event> events;
bool refuseCreation = false;

// Records only creation, size, destruction and position-adjusting messages, then hands every
// message to the default procedure. Answering WM_CREATE with TRUE makes WinCreateWindow return
// NULLHANDLE, as the refusal test shows.
MRESULT RecordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE || msg == WM_SIZE || msg == WM_DESTROY || msg == WM_ADJUSTWINDOWPOS)
    events.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (msg == WM_CREATE && refuseCreation) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    refuseCreation = false;
    ASSERT_TRUE(WinRegisterClass(1, "Recorder", RecordingProcedure, 0, 0));
  }
  // Only top-level windows are listed, because destroying one also destroys its children. A window
  // a test has already destroyed only makes WinDestroyWindow return FALSE here.
  void TearDown() override {
    for (HWND hwnd : made) WinDestroyWindow(hwnd);
  }
  HWND Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG id = 0,
            PCSZ windowClass = "Recorder") {
    // The parent is also passed as the owner, which the QW_OWNER check relies on.
    HWND hwnd = WinCreateWindow(parent, windowClass, "", WS_VISIBLE, x, y, cx, cy, parent, HWND_TOP,
                                id, nullptr, nullptr);
    if (parent == HWND_DESKTOP) made.push_back(hwnd);
    return hwnd;
  }
  std::vector<HWND> made;
};

TEST_F(WindowTest, ChildKnowsItsParentPositionAndSize) {
  HWND parent = Make(HWND_DESKTOP, 100, 200, 300, 150);
  HWND child = Make(parent, 10, 20, 60, 40, 7, WC_STATIC);
  ASSERT_NE(child, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(child, QW_PARENT), parent);
  EXPECT_EQ(WinQueryWindow(child, QW_OWNER), parent);
  EXPECT_EQ(WinQueryWindow(parent, QW_PARENT), HWND_DESKTOP);
  EXPECT_EQ(WinWindowFromID(parent, 7), child);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(child, &swp));
  EXPECT_EQ(swp.hwnd, child);
  EXPECT_EQ(swp.x, 10);
  EXPECT_EQ(swp.y, 20);
  EXPECT_EQ(swp.cx, 60);
  EXPECT_EQ(swp.cy, 40);
  // The window rectangle is in the window's own coordinates, so its origin is 0, 0 whatever the
  // position.
  RECTL rect;
  ASSERT_TRUE(WinQueryWindowRect(child, &rect));
  EXPECT_EQ(rect.xLeft, 0);
  EXPECT_EQ(rect.yBottom, 0);
  EXPECT_EQ(rect.xRight, 60);
  EXPECT_EQ(rect.yTop, 40);
  char className[16];
  // For WC_STATIC the class name is "#5", and the returned count of 2 leaves out the NUL.
  EXPECT_EQ(WinQueryClassName(child, sizeof className, className), 2);
  EXPECT_STREQ(className, "#5");
}

TEST_F(WindowTest, CreationSendsCreateThenTheSizeFromNothing) {
  HWND hwnd = Make(HWND_DESKTOP, 5, 6, 70, 80);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].msg, ULONG(WM_CREATE));
  // WM_SIZE packs the height into the high 16 bits and the width into the low 16: (80 << 16) | 70.
  // The old size in mp1 is 0, and no WM_ADJUSTWINDOWPOS comes at creation.
  EXPECT_EQ(events[1], (Event{hwnd, WM_SIZE, 0, (80u << 16) | 70u}));
}

TEST_F(WindowTest, WindowThatRefusesCreationDoesNotExist) {
  refuseCreation = true;
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, "Recorder", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                              0, nullptr, nullptr);
  EXPECT_EQ(hwnd, NULLHANDLE);
  // An unregistered class name also gives NULLHANDLE.
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                            nullptr, nullptr),
            NULLHANDLE);
}

TEST_F(WindowTest, SetWindowPosChangesOnlyWhatItsFlagsName) {
  struct Case {
    const char* name;
    ULONG flags;
    LONG x, y, cx, cy;
    bool sizeMessage;
  };
  const Case cases[] = {
      {"move keeps the size", SWP_MOVE, 30, 40, 10, 20, false},
      {"size keeps the position", SWP_SIZE, 1, 2, 90, 95, true},
      {"both", SWP_MOVE | SWP_SIZE, 30, 40, 90, 95, true},
      {"neither", SWP_ZORDER, 1, 2, 10, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh window, which TearDown destroys, and its creation messages are
    // cleared before the call.
    HWND hwnd = Make(HWND_DESKTOP, 1, 2, 10, 20);
    events.clear();
    // Every case asks for 30, 40, 90, 95; the flags decide which of these take effect, and WM_SIZE
    // is expected only when SWP_SIZE is set.
    ASSERT_TRUE(WinSetWindowPos(hwnd, HWND_TOP, 30, 40, 90, 95, c.flags));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
    EXPECT_EQ(swp.x, c.x);
    EXPECT_EQ(swp.y, c.y);
    EXPECT_EQ(swp.cx, c.cx);
    EXPECT_EQ(swp.cy, c.cy);
    bool sized = false;
    for (const Event& e : events) {
      if (e.msg != WM_SIZE) continue;
      sized = true;
      EXPECT_EQ(e.mp1, (20u << 16) | 10u);  // old size
      EXPECT_EQ(e.mp2, (95u << 16) | 90u);  // new size
    }
    EXPECT_EQ(sized, c.sizeMessage);
  }
}

TEST_F(WindowTest, PointsMapBetweenWindowsThroughTheScreen) {
  HWND parent = Make(HWND_DESKTOP, 100, 200, 300, 150);
  HWND child = Make(parent, 10, 20, 60, 40);
  HWND other = Make(HWND_DESKTOP, 50, 50, 10, 10);
  POINTL points[2] = {{1, 1}, {0, 0}};
  // Point (1, 1) of the child maps to 100 + 10 + 1, 200 + 20 + 1 = (111, 221) on the screen.
  // Mapping (0, 0) to other then subtracts its origin: 110 - 50 = 60 and 220 - 50 = 170.
  ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, points, 2));
  EXPECT_EQ(points[0].x, 111);
  EXPECT_EQ(points[0].y, 221);
  EXPECT_EQ(points[1].x, 110);
  EXPECT_EQ(points[1].y, 220);
  POINTL point = {0, 0};
  ASSERT_TRUE(WinMapWindowPoints(child, other, &point, 1));
  EXPECT_EQ(point.x, 60);
  EXPECT_EQ(point.y, 170);
}

TEST_F(WindowTest, ZOrderOfSiblings) {
  HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND first = Make(parent, 0, 0, 1, 1);
  HWND second = Make(parent, 0, 0, 1, 1);  // created on top
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), second);
  EXPECT_EQ(WinQueryWindow(second, QW_NEXT), first);
  EXPECT_EQ(WinQueryWindow(first, QW_PREV), second);
  // Moving first to HWND_TOP leaves second at the bottom of the two.
  ASSERT_TRUE(WinSetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), first);
  EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), second);
}

TEST_F(WindowTest, DestroyingAWindowDestroysItsChildrenFirst) {
  HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = Make(parent, 0, 0, 50, 50);
  HWND grandchild = Make(child, 0, 0, 5, 5);
  HWND sibling = Make(HWND_DESKTOP, 0, 0, 10, 10);
  events.clear();
  ASSERT_TRUE(WinDestroyWindow(parent));
  std::vector<HWND> destroyed;
  for (const Event& e : events)
    if (e.msg == WM_DESTROY) destroyed.push_back(e.hwnd);
  // WM_DESTROY reaches the deepest window first, and the sibling on the desktop is left alone.
  EXPECT_EQ(destroyed, (std::vector<HWND>{grandchild, child, parent}));
  for (HWND gone : {parent, child, grandchild}) EXPECT_FALSE(WinIsWindow(1, gone));
  EXPECT_TRUE(WinIsWindow(1, sibling));
  // Calls on a destroyed handle are refused, and the last error afterwards is PMERR_INVALID_HWND.
  EXPECT_FALSE(WinDestroyWindow(parent));
  EXPECT_EQ(WinQueryWindow(parent, QW_PARENT), NULLHANDLE);
  EXPECT_EQ(WinGetLastError(1), ERRORID(PMERR_INVALID_HWND));
}

TEST_F(WindowTest, HandlesAreNeverReused) {
  HWND first = Make(HWND_DESKTOP, 0, 0, 1, 1);
  WinDestroyWindow(first);
  HWND second = Make(HWND_DESKTOP, 0, 0, 1, 1);
  // A new window never gets a destroyed window's handle back, and the desktop itself cannot be
  // destroyed.
  EXPECT_NE(first, second);
  EXPECT_FALSE(WinIsWindow(1, first));
  EXPECT_FALSE(WinDestroyWindow(HWND_DESKTOP));
}

}  // namespace
