// What the plug-in window does within its page, through the real library: OUTSIDEABOUT closing
// another window of the same page, the context menu.
#include <gtest/gtest.h>

#include <string>

#include "tests/settings_ui/plugin_page.h"
#include "tests/settings_ui/settings_fixture.h"

namespace settings_ui_test {
namespace {

// Timer id polled on an embed's window to tell whether its settings application still drives it.
constexpr ULONG kTimer = 100;

// A window still served by its settings application: it animates.
bool Served(const Embed& embed) {
  return Os2TimerRunning(embed.Window(), kTimer);
}

// Three plain windows exist before `closing` is created: two on `page` and one on `otherPage`.
// Only `first`, the earliest on the same page, may be closed.
TEST(OutsideAbout, FalseClosesTheFirstOtherWindowOfTheSamePageOnly) {
  QuorvexLibrary library;
  PageWindow page, otherPage;
  auto elsewhere = std::make_unique<Embed>(library, otherPage.Handle(), 200, 40);
  auto first = std::make_unique<Embed>(library, page.Handle(), 200, 40);
  auto second = std::make_unique<Embed>(library, page.Handle(), 200, 40);
  ASSERT_TRUE(Served(*first) && Served(*second) && Served(*elsewhere));

  // Key and value are written in mixed case here. The second test uses "outsideabout" with "OFF",
  // so both the key spelling and the false value may vary.
  Embed closing(library, page.Handle(), 200, 40,
                {{"type", "plugin/win32"}, {"OUTSIDEABOUT", "False"}});
  EXPECT_TRUE(Served(closing));
  EXPECT_FALSE(Served(*first)) << "the first window of the page is closed";
  // The closed instance's pdata is cleared, so later browser calls for it find no application.
  EXPECT_EQ(first->npp.pdata, nullptr);
  // Child window 100 of the closed window is gone as well.
  EXPECT_EQ(WinWindowFromID(first->Window(), 100), NULLHANDLE) << "its button went with it";
  EXPECT_TRUE(Served(*second)) << "at most one window is closed";
  EXPECT_TRUE(Served(*elsewhere)) << "windows of other pages are untouched";

  // The browser's later calls for the closed instance find no application.
  EXPECT_EQ(library.functions.setwindow(&first->npp, &first->npWindow), NPERR_NO_ERROR);
  // SetWindow on a closed instance still reports no error but does not restart the animation.
  EXPECT_FALSE(Served(*first));
  EXPECT_EQ(library.functions.writeready(&first->npp, nullptr), 0);
  EXPECT_EQ(library.functions.destroy(&first->npp, nullptr), NPERR_NO_ERROR);
  // Dropping the Embed object must not disturb `second`, which belongs to the same page.
  first.reset();
  EXPECT_TRUE(Served(*second));
  // The library's log must show the destroy call followed directly by the settings destruction,
  // with CRLF line ends.
  std::string log = library.Copy().Log();
  EXPECT_NE(log.find("2) NPP_Destroy\r\nQuorvex settings destroyed\r\n"), std::string::npos) << log;
}

// This instance gets NPP_New but never a window, yet a false OUTSIDEABOUT on `page` still closes
// it. The window on `otherPage` stays served.
TEST(OutsideAbout, FalseClosesAnApplicationThatHasNoWindowYet) {
  QuorvexLibrary library;
  PageWindow page, otherPage;
  NPP_t windowless{};
  ASSERT_EQ(library.functions.newp(const_cast<char*>("plugin/win32"), &windowless, NP_EMBED, 0,
                                   nullptr, nullptr, nullptr),
            NPERR_NO_ERROR);
  Embed elsewhere(library, otherPage.Handle(), 200, 40);
  Embed closing(library, page.Handle(), 200, 40, {{"a", "b"}, {"outsideabout", "OFF"}});
  EXPECT_EQ(windowless.pdata, nullptr) << "an application without a main window is closed";
  EXPECT_TRUE(Served(elsewhere));
  EXPECT_EQ(library.functions.destroy(&windowless, nullptr), NPERR_NO_ERROR);
}

// "1" and "x" both count as not false, and `first` has no OUTSIDEABOUT at all, so every window
// stays served.
TEST(OutsideAbout, TrueOrAbsentClosesNothing) {
  QuorvexLibrary library;
  PageWindow page;
  Embed first(library, page.Handle(), 200, 40);
  Embed second(library, page.Handle(), 200, 40, {{"type", "plugin/win32"}, {"OUTSIDEABOUT", "1"}});
  Embed third(library, page.Handle(), 200, 40, {{"type", "plugin/win32"}, {"OUTSIDEABOUT", "x"}});
  EXPECT_TRUE(Served(first) && Served(second) && Served(third));
}

// The window with the open popup menu: the topmost window of the desktop.
HWND OpenMenu() {
  // Relies on the popup menu being the topmost desktop window right after it opens.
  return WinQueryWindow(HWND_DESKTOP, QW_TOP);
}

TEST(LogoWindowCommands, ContextMenuOffersTheTwoCommandsAndGoesAway) {
  QuorvexLibrary library;
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  Os2ContextMenu(embed.Window(), 20, 20);
  HWND menu = OpenMenu();
  ASSERT_TRUE(WinIsWindowVisible(menu));
  // The menu holds exactly items 100 and 101, checked next together with their tilde mnemonic
  // texts.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2);
  for (auto [id, text] :
       {std::pair<USHORT, const char*>{100, "~Settings..."}, {101, "~About..."}}) {
    char item[32] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof item), MPFROMP(item));
    EXPECT_STREQ(item, text);
  }
  Os2PressEscape(menu);
  // Escape ends the menu, and its window is destroyed rather than hidden.
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, menu)) << "the menu window is destroyed when it ends";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), embed.Window()) << "the focus comes back";
}

}  // namespace
}  // namespace settings_ui_test

namespace settings_ui_test {
namespace {

using Step = Os2DialogStep;

// The settings dialogs of the page's windows would each edit their own copy of the plug-in
// list, and the one confirmed last would undo the other: a second opening brings the open
// dialog to the front instead, by the button and by the menu alike.
TEST(SettingsDialogOpening, ASecondWindowBringsTheOpenDialogForward) {
  // The whole scenario runs once for each way of issuing the second opening, with a fresh library
  // and page each time.
  const Command commands[] = {Command::kSettingsButton, Command::kAboutMenu};
  for (Command second : commands) {
    SCOPED_TRACE(second == Command::kSettingsButton ? "button" : "menu");
    QuorvexLibrary library;
    PageWindow page;
    Embed first(library, page.Handle(), 200, 40);
    // OUTSIDEABOUT "TRUE" keeps `other` from closing `first` when it is created.
    Embed other(library, page.Handle(), 200, 40, {{"OUTSIDEABOUT", "TRUE"}});
    HWND opened = NULLHANDLE, looked = NULLHANDLE, top = NULLHANDLE;
    int dialogs = 0;
    // The first window opens the dialog with its button. The steps then run in order against that
    // dialog, and the last one cancels it.
    ASSERT_TRUE(RunSettings(
        first, Command::kSettingsButton,
        {Step::Do("open from the other window",
                  [&](HWND dialog) {
                    opened = dialog;
                    // Raising the page puts it above the dialog, so a later return of the dialog
                    // to the top shows that the second opening brought it forward.
                    WinSetWindowPos(page.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
                    if (second == Command::kSettingsButton) {
                      Os2Click(WinWindowFromID(other.Window(), 100));
                    } else {
                      Os2ContextMenu(other.Window(), 20, 20);
                      Os2ChooseMenuItem(OpenPopupMenu(), 101);
                    }
                  }),
         Step::Do("look",
                  [&](HWND dialog) {
                    looked = dialog;
                    top = WinQueryWindow(HWND_DESKTOP, QW_TOP);
                    // Walks the desktop's z-order from the top, counting visible windows whose id
                    // is 2000.
                    for (HWND w = top; w != NULLHANDLE; w = WinQueryWindow(w, QW_NEXT))
                      if (WinQueryWindowUShort(w, QWS_ID) == 2000 && WinIsWindowVisible(w))
                        ++dialogs;
                  }),
         Step::Click(DID_CANCEL)}));
    EXPECT_EQ(looked, opened) << "no second dialog";
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(top, opened) << "the open dialog came to the front";
  }
}

}  // namespace
}  // namespace settings_ui_test
