// The browser hands the instance another window: everything the plug-in window set up on the
// old one (button, menu, animation, font) works on the new one, and nothing stays behind.
#include <gtest/gtest.h>

#include "tests/settings_ui/dialog_probe.h"
#include "tests/settings_ui/settings_fixture.h"

namespace settings_ui_test {
namespace {

using Step = Os2DialogStep;

constexpr ULONG kSettingsButton = 100;
constexpr ULONG kTimer = 100;

TEST(WindowHandover, ButtonMenuTimerAndFontFollowTheNewWindow) {
  QuorvexLibrary library;
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40, {{"FONT", "12.Helv"}, {"NODEFFONT", "TRUE"}});
  ASSERT_EQ(embed.placed, NPERR_NO_ERROR);
  HWND other = WinCreateWindow(page.Handle(), WC_STATIC, "", WS_VISIBLE, 10, 60, 200, 40,
                               page.Handle(), HWND_TOP, 101, nullptr, nullptr);
  NPWindow moved{other, 10, 60, 200, 40, {}};
  ASSERT_EQ(library.functions.setwindow(&embed.npp, &moved), NPERR_NO_ERROR);

  HWND button = WinWindowFromID(other, kSettingsButton);
  ASSERT_NE(button, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(button, QW_PARENT), other);
  EXPECT_EQ(WinQueryWindow(button, QW_OWNER), other) << "the button reports to the new window";
  EXPECT_TRUE(Os2TimerRunning(other, kTimer));
  EXPECT_FALSE(Os2TimerRunning(embed.Window(), kTimer));
  EXPECT_EQ(FontOf(other), "12.Helv");

  struct Case {
    const char* name;
    Command command;
    const char* expectedTab;
  };
  const Case cases[] = {
      {"button", Command::kSettingsButton, "About"},
      {"menu Settings...", Command::kSettingsMenu, "About"},
      {"menu About...", Command::kAboutMenu, "About"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tab;
    EXPECT_TRUE(RunSettings(other, c.command,
                            {Step::Do("see the page", [&](HWND dialog) { tab = TopTab(dialog); }),
                             Step::Click(DID_CANCEL)}));
    EXPECT_EQ(tab, c.expectedTab);
  }
  WinDestroyWindow(other);
}

// A context menu open when the window changes hands goes away instead of commanding a window
// the object has left.
TEST(WindowHandover, AnOpenMenuClosesWithTheOldWindow) {
  QuorvexLibrary library;
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  Os2ContextMenu(embed.Window(), 20, 20);
  HWND menu = OpenPopupMenu();
  ASSERT_TRUE(WinIsWindow(0, menu));
  HWND other = WinCreateWindow(page.Handle(), WC_STATIC, "", WS_VISIBLE, 10, 60, 200, 40,
                               page.Handle(), HWND_TOP, 101, nullptr, nullptr);
  NPWindow moved{other, 10, 60, 200, 40, {}};
  ASSERT_EQ(library.functions.setwindow(&embed.npp, &moved), NPERR_NO_ERROR);
  EXPECT_FALSE(WinIsWindow(0, menu));
  WinDestroyWindow(other);
}

}  // namespace
}  // namespace settings_ui_test
