// A dialog of the class layer: run by its application or by itself, ended by Ok or Cancel,
// centred and kept inside the screen, and its messages reaching the layer's virtuals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"
#include "settings_ui/dialog.h"
#include "tests/settings_ui/class_layer_probes.h"

namespace quorvex::class_layer_test {
namespace {

class ProbeDialog : public Dialog {
 public:
  using Dialog::Dialog;
  bool boundAtInit = false;
  // SetUp runs once the window exists. The comparison shows that the wrapper is already bound to
  // its handle by then.
  void SetUp() override { boundAtInit = FromWindow(Handle()) == this; }
};

TEST(ClassLayer, DialogRunnerEndsWithOkOrCancel) {
  NPP_t npp{};
  ProbeApplication application(&npp);
  struct Case {
    const char* name;
    std::vector<Os2DialogStep> script;
    ULONG result;
  };
  // An empty script also ends the run, with DID_CANCEL.
  const Case cases[] = {
      {"Ok", {Os2DialogStep::Click(DID_OK)}, DID_OK},
      {"Cancel", {Os2DialogStep::Click(DID_CANCEL)}, DID_CANCEL},
      {"script runs out", {}, DID_CANCEL},
  };
  for (const Case& c : cases) {
    ProbeDialog dialog(nullptr, OwnModuleHandle(), 900, true);
    Os2SetDialogScript(c.script);
    EXPECT_EQ(application.ExecDialog(dialog), c.result) << c.name;
    EXPECT_TRUE(dialog.boundAtInit) << c.name;
    // After dismissal the wrapper no longer holds a window handle.
    EXPECT_EQ(dialog.Handle(), NULLHANDLE) << c.name;
  }
  ProbeDialog centred(nullptr, OwnModuleHandle(), 900, true);
  SWP place{};
  Os2SetDialogScript({Os2DialogStep::Do("where is it", [&](HWND dialog) {
    WinQueryWindowPos(dialog, &place);
    WinDismissDlg(dialog, DID_OK);
  })});
  EXPECT_EQ(centred.Execute(), ULONG(DID_OK));
  // With no owner the dialog is centred on the screen. For example, a screen 1024 wide and a
  // dialog 300 wide give x = 362.
  EXPECT_EQ(place.x, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - place.cx) / 2);
  EXPECT_EQ(place.y, (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - place.cy) / 2);

  // Over an owner at the screen's right edge: kept inside the screen.
  LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  // The owner is 60 wide and starts 30 pixels before the screen's right edge, so half of it lies
  // off screen.
  Window owner(nullptr, {WS_VISIBLE, 1, screenWidth - 30, 100, 60, 60, NULLHANDLE});
  ASSERT_TRUE(owner.Create(HWND_DESKTOP, "DialogOwner"));
  ProbeDialog edge(&owner, OwnModuleHandle(), 900, true);
  Os2SetDialogScript({Os2DialogStep::Do("where is it", [&](HWND dialog) {
    WinQueryWindowPos(dialog, &place);
    WinDismissDlg(dialog, DID_OK);
  })});
  EXPECT_EQ(edge.Execute(), ULONG(DID_OK));
  // Centred over the owner, the dialog's right edge would land at screenWidth + cx/2. It is
  // shifted left to sit against the edge, while y stays centred on the owner: for cy = 200, y =
  // 100 - 70 = 30.
  EXPECT_EQ(place.x, screenWidth - place.cx);
  EXPECT_EQ(place.y, 100 + (60 - place.cy) / 2);

  ProbeDialog missing(nullptr, OwnModuleHandle(), 999);
  // Template 999 does not exist in the module, and Execute reports DID_ERROR.
  EXPECT_EQ(missing.Execute(), ULONG(DID_ERROR));
}

// A dialog that picks its own focus and records what reaches its virtuals.
class ReactingDialog : public Dialog {
 public:
  ReactingDialog(EventLog& events, WindowObject* parent, HMODULE module, ULONG templateId)
      : Dialog(parent, module, templateId), events_(events) {}
  bool chooseFocus = false;
  bool allowClose = true;
  HWND offered = NULLHANDLE;

 protected:
  // focus is the control offered for the focus. Returning true tells the layer that the dialog set
  // the focus itself, so the offered one is not applied.
  bool InitDialog(HWND focus) override {
    offered = focus;
    if (chooseFocus) WinSetFocus(HWND_DESKTOP, WinWindowFromID(Handle(), 901));
    return chooseFocus;
  }
  // Returning false keeps the dialog open on WM_CLOSE.
  bool CanClose() override { return allowClose; }
  bool Scrolled(bool vertical, USHORT id, SHORT position, USHORT command) override {
    events_.push_back(std::string(vertical ? "vertical " : "horizontal ") + std::to_string(id) +
                      " " + std::to_string(position) + " " + std::to_string(command));
    return true;
  }

 private:
  EventLog& events_;
};

TEST(ClassLayer, DialogMessagesReachTheirVirtuals) {
  struct Case {
    const char* name;
    bool chooseFocus;
    bool allowClose;
    ULONG focusId;  // the control with the focus once the dialog runs
    ULONG result;   // WM_CLOSE, then Ok when the dialog is still there
  };
  // In the first case WM_CLOSE ends the run with DID_CANCEL before the Ok step is reached. In the
  // second case the close is refused, so the Ok click ends it and the offered control keeps the
  // focus.
  const Case cases[] = {
      {"own focus, closes", true, true, 901, DID_CANCEL},
      {"the first tab stop, may not close", false, false, 0, DID_OK},
  };
  for (const Case& c : cases) {
    EventLog events;
    ReactingDialog dialog(events, nullptr, OwnModuleHandle(), 900);
    dialog.chooseFocus = c.chooseFocus;
    dialog.allowClose = c.allowClose;
    HWND focus = NULLHANDLE;
    ULONG focusId = 0;
    Os2SetDialogScript({Os2DialogStep::Do("scroll and close",
                                          [&](HWND window) {
                                            focus = WinQueryFocus(HWND_DESKTOP);
                                            focusId = WinQueryWindowUShort(focus, QWS_ID);
                                            // mp1 carries id 3 and mp2 carries position 12 and
                                            // command 5, which are expected back as "vertical 3 12
                                            // 5".
                                            WinSendMsg(window, WM_VSCROLL, MPFROMSHORT(3),
                                                       MPFROM2SHORT(12, 5));
                                            WinSendMsg(window, WM_CLOSE, MPVOID, MPVOID);
                                          }),
                        Os2DialogStep::Click(DID_OK)});
    EXPECT_EQ(dialog.Execute(), c.result) << c.name;
    EXPECT_NE(dialog.offered, NULLHANDLE) << c.name;
    // This drops any step left unused, such as the Ok click in the first case.
    Os2SetDialogScript({});
    EXPECT_NE(dialog.offered, NULLHANDLE) << c.name;
    if (c.focusId != 0) {
      EXPECT_EQ(focusId, c.focusId) << c.name;
    } else {
      EXPECT_EQ(focus, dialog.offered) << c.name;
    }
    // WM_CLOSE and the dismissal add no event, so exactly one is recorded.
    EXPECT_EQ(events, std::vector<std::string>{"vertical 3 12 5"}) << c.name;
  }
}

}  // namespace
}  // namespace quorvex::class_layer_test
