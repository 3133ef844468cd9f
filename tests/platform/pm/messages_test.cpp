// Messages and window state: send and post, the queue and its loop, subclassing, window words,
// focus, enable and show, presentation parameters, and timers on the platform's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os2/os2.h"
#include "platform/os2/pmext.h"

namespace {

// mp1 and mp2 are kept as numbers, so a logged message can be compared field by field with an
// expected list.
struct Seen {
  HWND hwnd;
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
  bool operator==(const Seen&) const = default;
};

// This log is shared by Watcher and the tests, and SetUp empties it before each test.
std::vector<Seen> seen;
// Only these messages are logged, so creation and destruction messages stay out of the expected
// lists.
const std::vector<ULONG> kWatched = {WM_TIMER, WM_SETFOCUS, WM_ENABLE,
                                     WM_SHOW,  WM_USER,     WM_PRESPARAMCHANGED};

// WM_USER is answered with mp1 + 1, so each test can tell from the result which procedure
// answered.
MRESULT Watcher(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  for (ULONG watched : kWatched)
    if (msg == watched) seen.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (msg == WM_USER) return MRFROMLONG(LONGFROMMP(mp1) + 1);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// This must hold the replaced procedure before any message reaches a window subclassed with
// Doubler, because Doubler calls it without checking.
PFNWP watcherBefore = nullptr;
// Doubles the answer of WM_USER and passes everything to the procedure it replaced.
MRESULT Doubler(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = watcherBefore(hwnd, msg, mp1, mp2);
  return msg == WM_USER ? MRFROMLONG(LONGFROMMR(result) * 2) : result;
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    // 16 class bytes give window words at offsets 0 to 15, so a ULONG fits at offsets 0 to 12.
    ASSERT_TRUE(WinRegisterClass(1, "Watcher", Watcher, 0, 16));
    parent_ = Make(HWND_DESKTOP, 1);
    child_ = Make(parent_, 2);
  }
  void TearDown() override { WinDestroyWindow(parent_); }
  HWND Make(HWND parent, ULONG id) {
    return WinCreateWindow(parent, "Watcher", "", WS_VISIBLE, 0, 0, 50, 50, parent, HWND_TOP, id,
                           nullptr, nullptr);
  }
  HWND parent_ = NULLHANDLE;
  HWND child_ = NULLHANDLE;
};

TEST_F(MessagesTest, SentMessagesAnswerAtOncePostedOnesWaitForTheLoop) {
  EXPECT_EQ(LONGFROMMR(WinSendMsg(child_, WM_USER, MPFROMLONG(41), MPVOID)), 42u);
  ASSERT_TRUE(WinPostMsg(child_, WM_USER, MPFROMLONG(1), MPFROMLONG(2)));
  ASSERT_TRUE(WinPostMsg(parent_, WM_USER, MPFROMLONG(3), MPVOID));
  // Only the sent message has been logged so far; the two posted ones are still waiting in the
  // queue.
  EXPECT_EQ(seen.size(), 1u);
  QMSG message;
  std::vector<HWND> order;
  // WinGetMsg returns false once it hands out WM_QUIT, which ends the loop when the queue has run
  // dry.
  while (WinGetMsg(1, &message, NULLHANDLE, 0, 0)) {
    if (message.msg == WM_USER) order.push_back(message.hwnd);
    WinDispatchMsg(1, &message);
  }
  EXPECT_EQ(message.msg, ULONG(WM_QUIT));  // nothing left to do
  EXPECT_EQ(order, (std::vector<HWND>{child_, parent_}));
  EXPECT_EQ(seen.back(), (Seen{parent_, WM_USER, 3, 0}));
  // A handle that names no window cannot be posted to.
  EXPECT_FALSE(WinPostMsg(0x7FFFFFFF, WM_USER, MPVOID, MPVOID));
}

TEST_F(MessagesTest, PostedMessagesOfADestroyedWindowAreDropped) {
  HWND doomed = Make(parent_, 3);
  WinPostMsg(doomed, WM_USER, MPVOID, MPVOID);
  WinDestroyWindow(doomed);
  // This runs whatever is queued; the post to the destroyed window must be gone, so nothing is
  // logged.
  Os2DispatchPending();
  EXPECT_TRUE(seen.empty());
}

TEST_F(MessagesTest, SubclassingReturnsTheOldProcedureThatStillAnswers) {
  watcherBefore = WinSubclassWindow(child_, Doubler);
  EXPECT_EQ(watcherBefore, &Watcher);
  // Doubler asks Watcher first: 4 becomes 5, and then 5 is doubled to 10.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(child_, WM_USER, MPFROMLONG(4), MPVOID)), 10u);
  EXPECT_EQ(WinSubclassWindow(child_, watcherBefore), &Doubler);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(child_, WM_USER, MPFROMLONG(4), MPVOID)), 5u);
}

TEST_F(MessagesTest, WindowWordsHoldPointersAndClassBytes) {
  int object = 0;
  ASSERT_TRUE(WinSetWindowPtr(child_, QWL_USER, &object));
  EXPECT_EQ(WinQueryWindowPtr(child_, QWL_USER), &object);
  // The same word read as a ULONG gives the pointer value cut to a ULONG.
  EXPECT_EQ(WinQueryWindowULong(child_, QWL_USER), ULONG(reinterpret_cast<uintptr_t>(&object)));
  ASSERT_TRUE(WinSetWindowULong(child_, 12, 0xDEADBEEF));  // the last of the 16 class bytes
  EXPECT_EQ(WinQueryWindowULong(child_, 12), 0xDEADBEEFu);
  // A ULONG at offset 13 would end at byte 17, past the 16 class bytes, so it is refused.
  EXPECT_FALSE(WinSetWindowULong(child_, 13, 1));
  EXPECT_EQ(WinQueryWindowUShort(child_, QWS_ID), 2);
  EXPECT_EQ(WinQueryWindowULong(child_, QWL_STYLE) & WS_VISIBLE, ULONG(WS_VISIBLE));
  HWND plain = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                               nullptr, nullptr);
  EXPECT_TRUE(WinSetWindowPtr(plain, QWL_USER, &object));  // every window has QWL_USER
  WinDestroyWindow(plain);
}

TEST_F(MessagesTest, WindowTextRoundTrips) {
  ASSERT_TRUE(WinSetWindowText(child_, "Settings..."));
  EXPECT_EQ(WinQueryWindowTextLength(child_), 11);
  char shortBuffer[5];
  // A 5-byte buffer takes 4 characters and the NUL, and the call returns the 4 that were copied.
  EXPECT_EQ(WinQueryWindowText(child_, sizeof shortBuffer, shortBuffer), 4);
  EXPECT_STREQ(shortBuffer, "Sett");
}

TEST_F(MessagesTest, FocusMovesWithSetFocusMessagesToBothWindows) {
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, parent_));
  seen.clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, child_));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child_);
  // The window losing the focus hears first, with mp1 naming the new window and FALSE; the window
  // gaining it hears next, with mp1 naming the old window and TRUE.
  EXPECT_EQ(seen, (std::vector<Seen>{{parent_, WM_SETFOCUS, child_, FALSE},
                                     {child_, WM_SETFOCUS, parent_, TRUE}}));
  WinDestroyWindow(child_);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), parent_);  // back to the parent
}

TEST_F(MessagesTest, EnableAndShowChangeStyleAndTellTheWindow) {
  ASSERT_TRUE(WinEnableWindow(child_, FALSE));
  EXPECT_FALSE(WinIsWindowEnabled(child_));
  WinShowWindow(parent_, FALSE);
  // Visibility takes the parent chain into account, but the child's own WS_VISIBLE bit is left as
  // it was.
  EXPECT_FALSE(WinIsWindowVisible(child_));  // hidden with its parent
  EXPECT_EQ(WinQueryWindowULong(child_, QWL_STYLE) & WS_VISIBLE, ULONG(WS_VISIBLE));
  // Hiding the parent tells only the parent; the child gets no WM_SHOW.
  EXPECT_EQ(seen, (std::vector<Seen>{{child_, WM_ENABLE, FALSE, 0}, {parent_, WM_SHOW, FALSE, 0}}));
}

TEST_F(MessagesTest, PresentationParametersAreInheritedUnlessAskedNotTo) {
  const char font[] = "10.Helv";
  // sizeof font counts the NUL, so 8 bytes are stored, and the same 8 come back from the query.
  ASSERT_TRUE(WinSetPresParam(parent_, PP_FONTNAMESIZE, sizeof font, PVOID(font)));
  EXPECT_EQ(seen, (std::vector<Seen>{{parent_, WM_PRESPARAMCHANGED, PP_FONTNAMESIZE, 0},
                                     {child_, WM_PRESPARAMCHANGED, PP_FONTNAMESIZE, 0}}));
  char buffer[32] = {};
  ULONG found = 0;
  EXPECT_EQ(WinQueryPresParam(child_, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, 0),
            sizeof font);
  EXPECT_STREQ(buffer, "10.Helv");
  // With QPF_NOINHERIT only the child's own parameters count; it has no font of its own, so 0
  // bytes come back.
  EXPECT_EQ(
      WinQueryPresParam(child_, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, QPF_NOINHERIT),
      0u);
  LONG red = 0xFF0000;
  ASSERT_TRUE(WinSetPresParam(child_, PP_BACKGROUNDCOLOR, sizeof red, &red));
  LONG color = 0;
  // Two ids are tried in order. The child has no foreground colour but has a background colour, so
  // found names PP_BACKGROUNDCOLOR.
  EXPECT_EQ(WinQueryPresParam(child_, PP_FOREGROUNDCOLOR, PP_BACKGROUNDCOLOR, &found, sizeof color,
                              &color, 0),
            sizeof color);
  EXPECT_EQ(found, ULONG(PP_BACKGROUNDCOLOR));
  EXPECT_EQ(color, red);
}

TEST_F(MessagesTest, TimersFireOnTheClockThatTestsAdvance) {
  ULONG start = WinGetCurrentTime(1);
  // WinStartTimer returns the timer id it was given.
  ASSERT_EQ(WinStartTimer(1, child_, 100, 200), 100u);
  ASSERT_EQ(WinStartTimer(1, parent_, 7, 500), 7u);
  Os2AdvanceClock(199);
  EXPECT_TRUE(seen.empty());
  // The child's timer fires at 200, 400, 600, 800 and 1000 ms and the parent's at 500 and 1000 ms,
  // giving 7 in all; the parent's first tick comes after the child's ticks at 200 and 400, so it
  // is third.
  Os2AdvanceClock(801);  // up to 1000 ms: five of 200 ms, two of 500 ms
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), Seen{child_, WM_TIMER, 100, 0}), 5);
  EXPECT_EQ(seen[2], (Seen{parent_, WM_TIMER, 7, 0}));
  EXPECT_EQ(WinGetCurrentTime(1) - start, 1000u);
  EXPECT_TRUE(WinStopTimer(1, child_, 100));
  EXPECT_FALSE(Os2TimerRunning(child_, 100));
  WinDestroyWindow(child_);
  seen.clear();
  Os2AdvanceClock(500);
  // Only the parent's timer is left, and it fires once more at 1500 ms.
  EXPECT_EQ(seen, (std::vector<Seen>{{parent_, WM_TIMER, 7, 0}}));
  WinDestroyWindow(parent_);
  EXPECT_FALSE(Os2TimerRunning(parent_, 7));  // gone with its window
}

}  // namespace
