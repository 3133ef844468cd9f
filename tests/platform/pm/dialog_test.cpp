// Dialogs from templates: placement of the controls in dialog units, the modal loop driven by a
// script, the notifications the controls send, Enter and Esc, and a rendered dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os2/os2.h"
#include "platform/os2/pmext.h"
#include "tests/platform/pm/pm_test_ids.h"

namespace {

// The control id and notify code from a WM_CONTROL's mp1.
struct Notification {
  USHORT id;
  USHORT code;
  bool operator==(const Notification&) const = default;
};

// Cleared at each WM_INITDLG, so a nested dialog also empties the outer dialog's record.
std::vector<Notification> notifications;
std::vector<USHORT> commands;

MRESULT SampleProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSendDlgItemMsg(hwnd, ID_CHOICES, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("first"));
      WinSendDlgItemMsg(hwnd, ID_CHOICES, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("second"));
      WinSendDlgItemMsg(hwnd, ID_KINDS, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("image/png"));
      WinSendDlgItemMsg(hwnd, ID_KINDS, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("text/x"));
      // A limit of 5 characters: typing seven gives five EN_CHANGE, then one EN_OVERFLOW for each
      // refused character.
      WinSendDlgItemMsg(hwnd, ID_NAME, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
      // Cleared after the setup steps, so that only what the script and the user do is recorded.
      notifications.clear();
      commands.clear();
      // FALSE means the procedure set no focus itself, so the dialog gives the focus to its first
      // tab stop, the Ok button.
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      notifications.push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
      return MRFROMLONG(0);
    case WM_COMMAND:
      commands.push_back(SHORT1FROMMP(mp1));
      // Recorded, then passed on, because WinDefDlgProc is what ends the dialog with the button's
      // id.
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

std::string TextOf(HWND hwnd) {
  char text[256];
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

class DialogTest : public ::testing::Test {
 protected:
  // A leftover script would otherwise drive the next test's dialog.
  void TearDown() override { Os2SetDialogScript({}); }
};

TEST_F(DialogTest, ControlsStandWhereTheTemplatePutsThem) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, SampleProcedure, NULLHANDLE,
                           ID_SAMPLE_DIALOG, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  // A dialog unit is a quarter of the 6-pixel character width and an eighth of its 10-pixel height.
  struct Case {
    ULONG id;
    LONG x, y, cx, cy;
    const char* className;
  };
  // Worked example from the units above: Ok's 60-pixel width is 40 dialog units × 6 / 4, and its
  // 17-pixel height is about 13.6 units × 10 / 8, which shows the height is not a whole number of
  // units.
  const Case cases[] = {
      {DID_OK, 6, 5, 60, 17, "#3"},      {DID_CANCEL, 72, 5, 60, 17, "#3"},
      {ID_NAME, 12, 112, 120, 10, "#6"}, {ID_CHOICES, 144, 50, 84, 75, "#7"},
      {ID_KINDS, 12, 50, 120, 37, "#2"}, {ID_LABEL, 12, 30, 90, 10, "#5"},
  };
  for (const Case& c : cases) {
    HWND control = WinWindowFromID(dialog, c.id);
    ASSERT_NE(control, NULLHANDLE) << c.id;
    SWP swp;
    WinQueryWindowPos(control, &swp);
    EXPECT_EQ(swp.x, c.x) << c.id;
    EXPECT_EQ(swp.y, c.y) << c.id;
    EXPECT_EQ(swp.cx, c.cx) << c.id;
    EXPECT_EQ(swp.cy, c.cy) << c.id;
    // Eight bytes hold each expected class name and its terminator.
    char className[8];
    WinQueryClassName(control, sizeof className, className);
    EXPECT_STREQ(className, c.className) << c.id;
  }
  SWP frame;
  WinQueryWindowPos(dialog, &frame);
  EXPECT_EQ(frame.cx, 240);
  EXPECT_EQ(frame.cy, 150);
  EXPECT_EQ(TextOf(WinWindowFromID(dialog, DID_OK)), "~Ok");
  // BS_DEFAULT makes Ok the button Enter presses from a control that is not a button.
  EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(dialog, DID_OK), QWL_STYLE) & BS_DEFAULT);
  EXPECT_FALSE(WinQueryWindowULong(WinWindowFromID(dialog, ID_LABEL), QWL_STYLE) & WS_GROUP);
  LONG color = 0;
  ULONG found = 0;
  // QPF_NOINHERIT reads only the label's own parameter, not one inherited from the dialog. The
  // return value is the number of bytes copied, here sizeof color.
  EXPECT_EQ(WinQueryPresParam(WinWindowFromID(dialog, ID_LABEL), PP_FOREGROUNDCOLOR, 0, &found,
                              sizeof color, &color, QPF_NOINHERIT),
            sizeof color);
  EXPECT_EQ(color, 0xFF0000);
  EXPECT_EQ(found, ULONG(PP_FOREGROUNDCOLOR));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialog, DID_OK));  // first tab stop
  WinDestroyWindow(dialog);
}

// Steps run in order inside the modal loop. The Do step reads the controls before Ok ends the
// loop, because once WinDlgBox returns the dialog window is gone.
TEST_F(DialogTest, ScriptDrivesTheDialogAndTheControlsNotifyTheirOwner) {
  std::string typed;
  LONG selected = LIT_NONE;
  std::string kind;
  USHORT checked = 0;
  Os2SetDialogScript({
      Os2DialogStep::Type(ID_NAME, "abcdefg"),  // the limit is 5
      Os2DialogStep::Click(ID_ENABLED),
      Os2DialogStep::Select(ID_CHOICES, 1),
      Os2DialogStep::Select(ID_KINDS, 1),
      Os2DialogStep::Do(
          "look",
          [&](HWND dialog) {
            typed = TextOf(WinWindowFromID(dialog, ID_NAME));
            selected = SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_CHOICES, LM_QUERYSELECTION,
                                                            MPFROMSHORT(LIT_FIRST), MPVOID)));
            kind = TextOf(WinWindowFromID(dialog, ID_KINDS));
            checked =
                SHORT1FROMMR(WinSendDlgItemMsg(dialog, ID_ENABLED, BM_QUERYCHECK, MPVOID, MPVOID));
          }),
      Os2DialogStep::Click(DID_OK),
  });
  ULONG result =
      WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, SampleProcedure, NULLHANDLE, ID_SAMPLE_DIALOG, nullptr);
  EXPECT_EQ(result, ULONG(DID_OK));
  EXPECT_EQ(typed, "abcde");
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(kind, "text/x");
  EXPECT_EQ(checked, 1);
  // The check box's click reaches the owner as BN_CLICKED in WM_CONTROL, so Ok is the only
  // WM_COMMAND.
  EXPECT_EQ(commands, std::vector<USHORT>{DID_OK});
  std::vector<Notification> expected;
  for (int i = 0; i < 5; ++i) expected.push_back({ID_NAME, EN_CHANGE});
  expected.push_back({ID_NAME, EN_OVERFLOW});
  expected.push_back({ID_NAME, EN_OVERFLOW});
  expected.push_back({ID_ENABLED, BN_CLICKED});
  expected.push_back({ID_CHOICES, LN_SELECT});
  expected.push_back({ID_KINDS, CBN_LBSELECT});
  expected.push_back({ID_KINDS, CBN_EFCHANGE});
  std::vector<Notification> seen;
  // The focus notices of the entry field are dropped, because their number depends on how focus
  // moves between steps.
  for (const Notification& n : notifications)
    if (n.id != ID_NAME || (n.code != EN_SETFOCUS && n.code != EN_KILLFOCUS)) seen.push_back(n);
  EXPECT_EQ(seen, expected);
}

TEST_F(DialogTest, KeysAndAnEmptyScriptEndTheDialog) {
  struct Case {
    const char* what;
    std::vector<Os2DialogStep> steps;
    ULONG result;
  };
  // Each case runs a whole modal dialog, and afterwards no step may remain, so each script is used
  // up exactly; an empty script ends the dialog with DID_CANCEL when it runs out.
  std::vector<Case> cases;
  cases.push_back({"Enter presses the default button", {Os2DialogStep::Enter()}, DID_OK});
  cases.push_back({"Esc cancels", {Os2DialogStep::Escape()}, DID_CANCEL});
  cases.push_back({"a script that runs out cancels", {}, DID_CANCEL});
  cases.push_back({"the Cancel button", {Os2DialogStep::Click(DID_CANCEL)}, DID_CANCEL});
  // The focus starts on Ok; Tab moves it to Cancel, where Enter presses Cancel.
  cases.push_back({"Enter on the focused button",
                   {Os2DialogStep::Do("Tab",
                                      [](HWND dialog) {
                                        WinSendMsg(dialog, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY),
                                                   MPFROM2SHORT(0, VK_TAB));
                                      }),
                    Os2DialogStep::Enter()},
                   DID_CANCEL});
  // The dismissal with 77 happens only if focus really wrapped to ID_KINDS. Otherwise the script
  // runs out and the dialog returns DID_CANCEL, failing the case.
  cases.push_back({"Shift+Tab from Ok wraps round to the last tab stop, the combo box",
                   {Os2DialogStep::Do("back tab",
                                      [](HWND dialog) {
                                        WinSendMsg(dialog, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY),
                                                   MPFROM2SHORT(0, VK_BACKTAB));
                                        if (WinQueryFocus(HWND_DESKTOP) ==
                                            WinWindowFromID(dialog, ID_KINDS))
                                          WinDismissDlg(dialog, 77);
                                      })},
                   77});
  for (Case& c : cases) {
    // Each case's steps are moved out because every case runs once.
    Os2SetDialogScript(std::move(c.steps));
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, SampleProcedure, NULLHANDLE, ID_SAMPLE_DIALOG,
                        nullptr),
              c.result)
        << c.what;
    EXPECT_TRUE(Os2RemainingSteps().empty()) << c.what;
  }
}

// The inner WinDlgBox runs inside the outer dialog's first step and takes the next steps from the
// same script. "look" therefore receives the inner dialog, and the first Click ends the inner
// dialog. The last Click then ends the outer one, after which nothing is left active.
TEST_F(DialogTest, NestedDialogTakesTheNextStepsThenTheOuterOneGoesOn) {
  ULONG inner = 0;
  HWND innerDialog = NULLHANDLE;
  Os2SetDialogScript({
      Os2DialogStep::Do("open the inner dialog",
                        [&](HWND outer) {
                          inner = WinDlgBox(HWND_DESKTOP, outer, SampleProcedure, NULLHANDLE,
                                            ID_SAMPLE_DIALOG, nullptr);
                        }),
      Os2DialogStep::Do("look", [&](HWND dialog) { innerDialog = dialog; }),
      Os2DialogStep::Click(DID_OK),      // ends the inner dialog
      Os2DialogStep::Click(DID_CANCEL),  // ends the outer one
  });
  ULONG outer =
      WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, SampleProcedure, NULLHANDLE, ID_SAMPLE_DIALOG, nullptr);
  EXPECT_EQ(inner, ULONG(DID_OK));
  EXPECT_EQ(outer, ULONG(DID_CANCEL));
  EXPECT_NE(innerDialog, NULLHANDLE);
  EXPECT_FALSE(WinIsWindow(1, innerDialog));
  EXPECT_EQ(Os2ActiveDialog(), NULLHANDLE);
}

// Raises the smallest size the user may drag the dialog to, after the frame's own answer.
MRESULT MinimumSizeProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The default answer comes first, so the frame has filled in its own minimum before it is
  // raised.
  MRESULT result = SampleProcedure(hwnd, msg, mp1, mp2);
  if (msg == WM_QUERYTRACKINFO) {
    auto* track = static_cast<PTRACKINFO>(PVOIDFROMMP(mp2));
    // std::max keeps the frame's minimum when it is already larger than 150 by 100.
    track->ptlMinTrackSize.x = std::max<LONG>(track->ptlMinTrackSize.x, 150);
    track->ptlMinTrackSize.y = std::max<LONG>(track->ptlMinTrackSize.y, 100);
  }
  return result;
}

TEST_F(DialogTest, DraggingTheBorderStopsAtTheSmallestTrackingSize) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MinimumSizeProcedure, NULLHANDLE,
                           ID_SAMPLE_DIALOG, nullptr);
  struct Case {
    LONG cx, cy, expectedCx, expectedCy;
  };
  // 400x300 is above the minimum and is kept. Width 50 is raised to 150. 50x20 is raised in both
  // directions, to 150x100.
  for (const Case& c :
       {Case{400, 300, 400, 300}, Case{50, 300, 150, 300}, Case{50, 20, 150, 100}}) {
    Os2ResizeFrame(dialog, c.cx, c.cy);
    SWP swp;
    WinQueryWindowPos(dialog, &swp);
    EXPECT_EQ(swp.cx, c.expectedCx) << c.cx << "x" << c.cy;
    EXPECT_EQ(swp.cy, c.expectedCy) << c.cx << "x" << c.cy;
  }
  WinDestroyWindow(dialog);
}

// While the modal loop runs, its owner is disabled, and it is enabled again once WinDlgBox
// returns.
TEST_F(DialogTest, OwnerIsDisabledWhileTheDialogRuns) {
  HWND owner = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE,
                               HWND_TOP, 0, nullptr, nullptr);
  bool enabledInside = true;
  Os2SetDialogScript(
      {Os2DialogStep::Do("look", [&](HWND) { enabledInside = WinIsWindowEnabled(owner); })});
  WinDlgBox(HWND_DESKTOP, owner, SampleProcedure, NULLHANDLE, ID_SAMPLE_DIALOG, nullptr);
  EXPECT_FALSE(enabledInside);
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  WinDestroyWindow(owner);
}

TEST_F(DialogTest, RenderedDialogShowsFrameTitleButtonsAndColouredText) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, SampleProcedure, NULLHANDLE,
                           ID_SAMPLE_DIALOG, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  WinSetDlgItemText(dialog, ID_LABEL, "Red");
  Os2Image image = Os2RenderWindow(dialog);
  ASSERT_EQ(image.width, 240);
  ASSERT_EQ(image.height, 150);
  // y counts up from the bottom, so (120, 140) lies in the title bar near the top of the 150-pixel
  // frame.
  EXPECT_EQ(image.At(120, 140), ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0)));
  EXPECT_EQ(image.At(120, 80), 0xCCCCCCu);  // dialog background
  // Ok covers x 6 to 65 and y 5 to 21, so (8, 6) is on its face.
  EXPECT_EQ(image.At(8, 6), 0xCCCCCCu);     // face of the Ok button
  int red = 0;                              // the label's text in its own colour and large font
  // This area covers the label's rectangle, 12 to 101 by 30 to 39. Glyphs fill only part of it, so
  // the test asks for more than 20 red pixels rather than an exact count.
  for (LONG y = 30; y < 40; ++y)
    for (LONG x = 12; x < 102; ++x) red += image.At(x, y) == 0xFF0000u;
  EXPECT_GT(red, 20);
  // The image is written to gtest's temporary directory so it can be looked at; only the success
  // of the write is checked.
  EXPECT_TRUE(Os2WritePng(image, ::testing::TempDir() + "/sample_dialog.png"));
  WinDestroyWindow(dialog);
}

}  // namespace
