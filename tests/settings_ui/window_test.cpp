// A window the program creates: bound to its object from the first message on, and the
// window's messages reaching the layer's virtuals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"
#include "tests/settings_ui/class_layer_probes.h"

namespace quorvex::class_layer_test {
namespace {

TEST(ClassLayer, FirstMessageBeforeBindingReachesTheObject) {
  EventLog events;
  ProbeWindow window(events, nullptr, {WS_VISIBLE, 1, 0, 0, 50, 50, NULLHANDLE});
  ASSERT_TRUE(window.Create(HWND_DESKTOP, "ProbeWindow"));
  EXPECT_NE(window.Handle(), NULLHANDLE);
  // The handle is read only after Create returns, so a match shows the object was already found
  // while WM_CREATE ran inside Create.
  EXPECT_EQ(window.boundAtCreate, window.Handle()) << "WM_CREATE found its object in the slot";
  EXPECT_EQ(WindowObject::FromWindow(window.Handle()), &window);
}

// A window that records what reaches the layer's virtuals and answers as told.
class ReactingWindow : public Window {
 public:
  ReactingWindow(EventLog& events, WindowObject* parent, Attributes attributes)
      : Window(parent, attributes), events_(events) {}
  // Switches the test flips to steer what Creating, CanClose and Button1Down answer. saved counts
  // the WM_SAVEAPPLICATION calls.
  bool allowCreate = true;
  bool allowClose = true;
  bool takeButton = true;
  int saved = 0;

 protected:
  bool CanClose() override { return allowClose; }
  void SaveApplication() override { ++saved; }
  // Logs the size from the CREATESTRUCT, here the 60 x 30 of the attributes. Returning false makes
  // Create fail and leave no handle.
  bool Creating(const CREATESTRUCT& create) override {
    events_.push_back("creating " + std::to_string(create.cx) + " x " + std::to_string(create.cy));
    return allowCreate;
  }
  // The position is the low short of mp2 and the command is its high short, so MPFROM2SHORT(-3, 6)
  // on id 5 gives "horizontal 5 -3 6".
  bool Scrolled(bool vertical, USHORT id, SHORT position, USHORT command) override {
    events_.push_back(std::string(vertical ? "vertical " : "horizontal ") + std::to_string(id) +
                      " " + std::to_string(position) + " " + std::to_string(command));
    return true;
  }
  bool Button1Down(POINTL point) override {
    events_.push_back("button " + std::to_string(point.x) + " " + std::to_string(point.y));
    return takeButton;
  }
  // Clamps the width only, so a resize to 120 x 50 ends as 80 x 50.
  void AdjustingPosition(SWP& position) override { position.cx = std::min<LONG>(position.cx, 80); }

 private:
  EventLog& events_;
};

// PM_REMOVE takes the WM_QUIT off the queue, so the later check starts from an empty queue. The
// msg comparison confirms that the peek filled in a quit.
bool QuitPosted(HWND window) {
  QMSG message{};
  return WinPeekMsg(1, &message, window, WM_QUIT, WM_QUIT, PM_REMOVE) && message.msg == WM_QUIT;
}

TEST(ClassLayer, WindowMessagesReachTheirVirtuals) {
  EventLog events;
  ReactingWindow refused(events, nullptr, {WS_VISIBLE, 1, 0, 0, 60, 30, NULLHANDLE});
  refused.allowCreate = false;
  EXPECT_FALSE(refused.Create(HWND_DESKTOP, "ReactingWindow"));
  EXPECT_EQ(refused.Handle(), NULLHANDLE);
  // The refused window still logged its creating call, so Creating runs before the window is kept
  // or dropped.
  EXPECT_EQ(events, std::vector<std::string>{"creating 60 x 30"});

  events.clear();
  ReactingWindow window(events, nullptr, {WS_VISIBLE, 1, 0, 0, 60, 30, NULLHANDLE});
  ASSERT_TRUE(window.Create(HWND_DESKTOP, "ReactingWindow"));
  WinSendMsg(window.Handle(), WM_HSCROLL, MPFROMSHORT(5), MPFROM2SHORT(-3, 6));
  WinSendMsg(window.Handle(), WM_VSCROLL, MPFROMSHORT(6), MPFROM2SHORT(40, 4));
  WinSendMsg(window.Handle(), WM_BUTTON1DOWN, MPFROM2SHORT(3, 4), MPVOID);
  std::vector<std::string> expected = {"creating 60 x 30", "horizontal 5 -3 6", "vertical 6 40 4",
                                       "button 3 4"};
  EXPECT_EQ(events, expected);

  WinSetWindowPos(window.Handle(), NULLHANDLE, 0, 0, 120, 50, SWP_SIZE);
  SWP place{};
  WinQueryWindowPos(window.Handle(), &place);
  EXPECT_EQ(place.cx, 80) << "the window adjusted its new size";
  EXPECT_EQ(place.cy, 50);

  // With CanClose false, WM_CLOSE gets no default processing and no WM_QUIT is posted. Once it is
  // true, the default posts one.
  window.allowClose = false;
  WinSendMsg(window.Handle(), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_FALSE(QuitPosted(window.Handle())) << "a window that may not close stays";
  window.allowClose = true;
  WinSendMsg(window.Handle(), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_TRUE(QuitPosted(window.Handle())) << "the default processing of WM_CLOSE";

  // Each WM_SAVEAPPLICATION calls SaveApplication once, so a single send leaves saved at 1.
  WinSendMsg(window.Handle(), WM_SAVEAPPLICATION, MPVOID, MPVOID);
  EXPECT_EQ(window.saved, 1);
}

}  // namespace
}  // namespace quorvex::class_layer_test
