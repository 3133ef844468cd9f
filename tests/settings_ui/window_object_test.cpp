// The dispatch of a window object: WM_COMMAND and WM_CONTROL routed to the object they belong
// to, owner-drawn items to the control's object, default processing where no object takes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/os2/os2ext.h"
#include "settings_ui/button.h"
#include "settings_ui/control.h"
#include "tests/settings_ui/class_layer_probes.h"

namespace quorvex::class_layer_test {
namespace {

// A control whose object takes notification 3 and command 50.
class ProbeControl : public Control {
 public:
  // Holds the test's log by reference in events_, so the log must outlive the control.
  ProbeControl(EventLog& events, WindowObject* parent, Attributes attributes)
      : Control(parent, attributes), events_(events) {}

 protected:
  // Built once, on the first call, as function-local statics. The entries pair notification 3 and
  // command 50 with Record, and the table names Control's table as its base.
  static const HandlerTable& ClassHandlers() {
    static const HandlerEntry entries[] = {On(NotificationKey(3), &ProbeControl::Record),
                                           On(CommandKey(50), &ProbeControl::Record)};
    static const HandlerTable table{&Control::ClassHandlers(), entries};
    return table;
  }
  // The layer reads the handler table through this virtual, which is how it sees this class's
  // entries rather than only Control's.
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  // Logs the message and the low short of mp1 in hex. For WM_COMMAND that is the command, so 50
  // gives "child 0020 0032". For WM_CONTROL it is the control id, so 8 gives "child 0030 0008".
  void Record(MessageRecord& message) {
    events_.push_back("child " + Hex(message.msg) + " " + Hex(SHORT1FROMMP(message.mp1)));
  }

 private:
  EventLog& events_;
};

TEST(ClassLayer, RoutingOfCommandsAndControlNotifications) {
  EventLog events;
  ProbeWindow parent(events, nullptr, {WS_VISIBLE, 1, 0, 0, 200, 100, NULLHANDLE});
  ASSERT_TRUE(parent.Create(HWND_DESKTOP, "ProbeWindow"));
  // Id 7 has an object, a Button, yet its push-button command is expected to be logged by the
  // parent in the first case below.
  Button* button = parent.Adopt(
      std::make_unique<Button>(&parent, WindowObject::Attributes{WS_VISIBLE, 7, 0, 0, 40, 20}));
  ASSERT_TRUE(button->Create(parent.Handle(), WC_BUTTON, "Seven"));
  ProbeControl* probe = parent.Adopt(std::make_unique<ProbeControl>(
      events, &parent, WindowObject::Attributes{WS_VISIBLE, 8, 50, 0, 40, 20}));
  ASSERT_TRUE(probe->Create(parent.Handle(), WC_ENTRYFIELD, ""));
  // Id 9 is a plain window with no object behind it. It serves both as a focus without object and
  // as a control without object.
  HWND loose = WinCreateWindow(parent.Handle(), WC_STATIC, "", WS_VISIBLE, 100, 0, 10, 10,
                               parent.Handle(), HWND_TOP, 9, nullptr, nullptr);

  struct Case {
    const char* name;
    HWND focus;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    std::vector<std::string> expected;
  };
  // The focus decides where a menu command goes. Command 50 from a menu reaches the probe when the
  // probe has focus, but nothing is logged when the button's object, which lacks command 50, has
  // focus. An accelerator whose focus has no object falls back to the receiving parent. For
  // WM_CONTROL, mp1 packs the id low and the notification high, so MPFROM2SHORT(8, 3) meets the
  // probe's notification 3 entry.
  const Case cases[] = {
      {"button command via its object",
       probe->Handle(),
       WM_COMMAND,
       MPFROMSHORT(7),
       MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0),
       {"parent 0020 0007"}},
      {"button without object",
       probe->Handle(),
       WM_COMMAND,
       MPFROMSHORT(9),
       MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0),
       {"parent 0020 0009"}},
      {"menu command to the focus object",
       probe->Handle(),
       WM_COMMAND,
       MPFROMSHORT(50),
       MPFROM2SHORT(CMDSRC_MENU, 0),
       {"child 0020 0032"}},
      {"accelerator to the receiver when the focus has no object",
       loose,
       WM_COMMAND,
       MPFROMSHORT(50),
       MPFROM2SHORT(CMDSRC_ACCELERATOR, 0),
       {"parent 0020 0032"}},
      {"menu command the focus object lacks: its default",
       button->Handle(),
       WM_COMMAND,
       MPFROMSHORT(50),
       MPFROM2SHORT(CMDSRC_MENU, 0),
       {}},
      {"other sources: default",
       probe->Handle(),
       WM_COMMAND,
       MPFROMSHORT(7),
       MPFROM2SHORT(CMDSRC_OTHER, 0),
       {}},
      {"notification to the child object",
       loose,
       WM_CONTROL,
       MPFROM2SHORT(8, 3),
       MPVOID,
       {"child 0030 0008"}},
      {"notification the child lacks: default", loose, WM_CONTROL, MPFROM2SHORT(8, 4), MPVOID, {}},
      {"notification of a child without object",
       loose,
       WM_CONTROL,
       MPFROM2SHORT(9, 1),
       MPVOID,
       {"parent 0030 0009"}},
  };
  for (const Case& c : cases) {
    events.clear();
    // Focus is set before each send because the menu and accelerator cases are routed by it.
    WinSetFocus(HWND_DESKTOP, c.focus);
    // WinSendMsg is synchronous, so every handler has logged by the time it returns.
    WinSendMsg(parent.Handle(), c.msg, c.mp1, c.mp2);
    EXPECT_EQ(events, c.expected) << c.name;
  }
}

// An owner-drawn control whose object draws and measures its items.
class DrawnControl : public Control {
 public:
  DrawnControl(EventLog& events, WindowObject* parent, Attributes attributes)
      : Control(parent, attributes), events_(events) {}

 protected:
  // Both owner-draw messages are keyed as notifications by their message value. Sent to the parent
  // with the control id in mp1, they reach this object.
  static const HandlerTable& ClassHandlers() {
    static const HandlerEntry entries[] = {
        On(NotificationKey(WM_DRAWITEM), &DrawnControl::Record),
        On(NotificationKey(WM_MEASUREITEM), &DrawnControl::Record)};
    static const HandlerTable table{&Control::ClassHandlers(), entries};
    return table;
  }
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void Record(MessageRecord& message) {
    events_.push_back("drawn " + Hex(message.msg) + " " + Hex(SHORT1FROMMP(message.mp1)));
    // The 77 is what the parent's WinSendMsg returns, which tells a handled item apart from the 0
    // of default processing.
    message.result = MRFROMLONG(77);
  }

 private:
  EventLog& events_;
};

TEST(ClassLayer, OwnerDrawnItemsGoToTheControlsObject) {
  EventLog events;
  ProbeWindow parent(events, nullptr, {WS_VISIBLE, 1, 0, 0, 200, 100, NULLHANDLE});
  ASSERT_TRUE(parent.Create(HWND_DESKTOP, "ProbeWindow"));
  // Id 8 is an owner-drawn list box whose object handles both messages. Id 7 is a Button without
  // those handlers, and id 9, created below without an object, covers the objectless path.
  DrawnControl* drawn = parent.Adopt(std::make_unique<DrawnControl>(
      events, &parent, WindowObject::Attributes{WS_VISIBLE | LS_OWNERDRAW, 8, 0, 0, 40, 40}));
  ASSERT_TRUE(drawn->Create(parent.Handle(), WC_LISTBOX, ""));
  Button* plain = parent.Adopt(
      std::make_unique<Button>(&parent, WindowObject::Attributes{WS_VISIBLE, 7, 50, 0, 40, 20}));
  ASSERT_TRUE(plain->Create(parent.Handle(), WC_BUTTON, "Seven"));
  WinCreateWindow(parent.Handle(), WC_STATIC, "", WS_VISIBLE, 100, 0, 10, 10, parent.Handle(),
                  HWND_TOP, 9, nullptr, nullptr);
  struct Case {
    const char* name;
    ULONG msg;
    ULONG id;
    std::vector<std::string> expected;
    ULONG result;
  };
  // WM_DRAWITEM (0x0036) and WM_MEASUREITEM (0x0037) for id 8 log and return 77. Ids 7 and 9 log
  // nothing and return 0.
  const Case cases[] = {
      {"draw an item", WM_DRAWITEM, 8, {"drawn 0036 0008"}, 77},
      {"measure an item", WM_MEASUREITEM, 8, {"drawn 0037 0008"}, 77},
      {"the control's object lacks a handler: default", WM_DRAWITEM, 7, {}, 0},
      {"a control without object: default", WM_MEASUREITEM, 9, {}, 0},
  };
  for (const Case& c : cases) {
    events.clear();
    // Only the control id is passed in mp1; mp2 stays empty because the handlers read nothing
    // else.
    MRESULT result = WinSendMsg(parent.Handle(), c.msg, MPFROMSHORT(c.id), MPVOID);
    EXPECT_EQ(events, c.expected) << c.name;
    EXPECT_EQ(LONGFROMMR(result), c.result) << c.name;
  }
}

}  // namespace
}  // namespace quorvex::class_layer_test
