// The settings dialog through the real library: which pages it shows, what "~Ok" and
// "~Cancel" do to the live list and QUORVEX.REG, the remembered size, and the Plug-ins page.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/os2/os2ext.h"
#include "tests/settings_ui/dialog_probe.h"
#include "tests/settings_ui/settings_fixture.h"

namespace settings_ui_test {
namespace {

using quorvex::LoaderSettings;
using Step = Os2DialogStep;

// These are the control ids on the Plug-ins page, which PageControl looks up in the notebook page.
constexpr ULONG kList = 100, kUp = 101, kDown = 102, kDelete = 103, kEnabled = 104,
                kUsePlugins = 105, kAsk = 106;

// Three records with Beta disabled, so the Enabled box's check state differs from one neighbour to
// the next.
const std::vector<Plugin> kThree = {
    {"Alpha", "application/x-alpha", "C:\\PLUGINS\\WPALPHA.DLL", true},
    {"Beta", "application/x-beta", "C:\\PLUGINS\\WPBETA.DLL", false},
    {"Gamma", "application/x-gamma", "C:\\PLUGINS\\WPGAMMA.DLL", true},
};

// Records what a step sees of the dialog.
Step Look(std::function<void(HWND)> look) {
  // Wraps a reading callback in a step named "look"; Look only supplies the name.
  return Step::Do("look", std::move(look));
}

TEST(SettingsDialogPages, WithoutPluginsOrSourcesOnlyTheAboutPageIsShown) {
  // Covers both the settings button and the About menu, each with a fresh library whose
  // configuration names no directory.
  for (Command command : {Command::kSettingsButton, Command::kAboutMenu}) {
    QuorvexLibrary library("USELOGFILE=ON\r\n");
    PageWindow page;
    Embed embed(library, page.Handle(), 200, 40);
    std::vector<std::string> tabs;
    std::string top;
    ASSERT_TRUE(RunSettings(embed, command,
                            {Look([&](HWND dialog) {
                               tabs = Tabs(dialog);
                               top = TopTab(dialog);
                             }),
                             Step::Click(DID_CANCEL)}));
    // Only the About page is present, and it is on top for either command.
    EXPECT_EQ(tabs, std::vector<std::string>{"About"});
    EXPECT_EQ(top, "About");
  }
}

TEST(SettingsDialogPages, SettingsOpensAtThePluginsPageAndAboutAtTheAboutPage) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, kThree);
  PageWindow page;
  // One library and embed serve all three commands. Each run cancels, so the next run starts from
  // the same state.
  Embed embed(library, page.Handle(), 200, 40);
  struct Case {
    Command command;
    const char* top;
  };
  // The settings button and the settings menu open at Plug-ins, and the About menu opens at About.
  // All three pages are present each time.
  for (const Case& c :
       {Case{Command::kSettingsButton, "Plug-ins"}, Case{Command::kSettingsMenu, "Plug-ins"},
        Case{Command::kAboutMenu, "About"}}) {
    std::vector<std::string> tabs;
    std::string top;
    ASSERT_TRUE(RunSettings(embed, c.command,
                            {Look([&](HWND dialog) {
                               tabs = Tabs(dialog);
                               top = TopTab(dialog);
                             }),
                             Step::Click(DID_CANCEL)}));
    EXPECT_EQ(tabs, (std::vector<std::string>{"Plug-ins", "Info", "About"})) << c.top;
    EXPECT_EQ(top, c.top);
  }
}

TEST(SettingsDialogPages, AConfiguredSourceWithoutRecordsStillShowsThePluginsPage) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  // An empty registration in a configured directory.
  PluginDirectory plugins(library, {});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  std::vector<std::string> tabs;
  bool listEnabled = true, scanEnabled = false;
  ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                          {Look([&](HWND dialog) {
                             tabs = Tabs(dialog);
                             // 107 is the control that the scan test below clicks in its "Scan..."
                             // step. It stays usable even though the empty list is disabled.
                             listEnabled = Enabled(PageControl(dialog, kList));
                             scanEnabled = Enabled(PageControl(dialog, 107));
                           }),
                           Step::Click(DID_CANCEL)}));
  EXPECT_EQ(tabs, (std::vector<std::string>{"Plug-ins", "Info", "About"}));
  EXPECT_FALSE(listEnabled);
  EXPECT_TRUE(scanEnabled) << "a directory is configured, so it can be scanned";
}

TEST(SettingsDialogCancel, LeavesTheListTheFileAndTheStoredSizeAsTheyWere) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  // The settings are given as UsePlugins, Ask, width and height, in the order the LoaderSettings
  // checks in later tests read them back. Here the stored size is 300 x 280.
  PluginDirectory plugins(library, kThree, {1, 0, 300, 280});
  std::string before = plugins.RegistrationBytes();
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  // Starting from Alpha, Beta, Gamma: selecting index 2 and pressing Up gives Alpha, Gamma, Beta
  // with Gamma selected. Delete then leaves Alpha, Beta, and Ask is toggled as well.
  auto edits = [](HWND dialog) {
    Os2Select(PageControl(dialog, kList), 2);
    Os2Click(PageControl(dialog, kUp));
    Os2Click(PageControl(dialog, kDelete));
    Os2Click(PageControl(dialog, kAsk));
  };
  struct Case {
    const char* name;
    Step cancel;
  };
  // Both ways of cancelling must discard all of it: the ~Cancel button, and Escape pressed in the
  // list control.
  const Case cases[] = {
      {"~Cancel", Step::Click(DID_CANCEL)},
      {"Esc in the page's list",
       Step::Do("Esc", [](HWND dialog) { Os2PressEscape(PageControl(dialog, kList)); })},
  };
  for (const Case& c : cases) {
    std::vector<std::string> edited;
    ASSERT_TRUE(RunSettings(
        embed, Command::kSettingsButton,
        {Step::Do("edit", edits),
         Look([&](HWND dialog) { edited = Items(PageControl(dialog, kList)); }), c.cancel}))
        << c.name;
    // The edits did reach the dialog's working list. The checks that follow therefore show the
    // edits were dropped, not that they were never made.
    EXPECT_EQ(edited, (std::vector<std::string>{"Alpha", "Beta"})) << c.name;
    EXPECT_EQ(plugins.RegistrationBytes(), before) << c.name;
    std::vector<std::string> live;
    // A second opening must show the live list unchanged and the stored 300 x 280 still in use,
    // which shows that cancelling stored no new size.
    SWP size{};
    ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                            {Look([&](HWND dialog) {
                               live = Items(PageControl(dialog, kList));
                               size = Place(dialog);
                             }),
                             Step::Click(DID_CANCEL)}));
    EXPECT_EQ(live, (std::vector<std::string>{"Alpha", "Beta", "Gamma"})) << c.name;
    EXPECT_EQ(size.cx, 300) << c.name;
    EXPECT_EQ(size.cy, 280) << c.name;
  }
}

TEST(SettingsDialogOk, WithoutEnteringThePluginsPageKeepsTheSwitchesAndStoresTheSize) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  // UsePlugins is 0 and Ask is 1, with no stored size (-1, -1).
  PluginDirectory plugins(library, kThree, {0, 1, -1, -1});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  SWP size{};
  // Opening through About never enters the Plug-ins page, yet Ok still writes the registration
  // with the size the dialog had.
  ASSERT_TRUE(RunSettings(embed, Command::kAboutMenu,
                          {Look([&](HWND dialog) { size = Place(dialog); }), Step::Click(DID_OK)}));
  LoaderSettings stored;
  quorvex::PluginList list = plugins.Registered(&stored);
  // The switches come back exactly as they were stored.
  EXPECT_EQ(stored.UsePlugins, 0);
  EXPECT_EQ(stored.Ask, 1);
  EXPECT_EQ(stored.SettingsW, size.cx);
  EXPECT_EQ(stored.SettingsH, size.cy);
  // A real size was stored, not the -1 values.
  EXPECT_GT(size.cx, 0);
  EXPECT_EQ(plugins.RegisteredNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST(SettingsDialogOk, ThePluginsPageWritesItsSwitchesAndTheEditedList) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  // UsePlugins is 1 and Ask is 0. Both switches are clicked below, so Ok must store the opposite
  // values.
  PluginDirectory plugins(library, kThree, {1, 0, -1, -1});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  ASSERT_TRUE(
      RunSettings(embed, Command::kSettingsButton,
                  {Step::Do("edit",
                            [](HWND dialog) {
                              Os2Click(PageControl(dialog, kUsePlugins));
                              Os2Click(PageControl(dialog, kAsk));
                              // Index 1 is Beta, stored disabled. Enabled turns it on and Down
                              // moves it last, giving Alpha, Gamma, Beta.
                              Os2Select(PageControl(dialog, kList), 1);
                              Os2Click(PageControl(dialog, kEnabled));
                              Os2Click(PageControl(dialog, kDown));
                            }),
                   Step::Do("to About", [](HWND dialog) { Os2Select(NotebookOf(dialog), 2); }),
                   Step::Click(DID_OK)}));
  LoaderSettings stored;
  quorvex::PluginList list = plugins.Registered(&stored);
  EXPECT_EQ(stored.UsePlugins, 0);
  EXPECT_EQ(stored.Ask, 1);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(plugins.RegisteredNames(), (std::vector<std::string>{"Alpha", "Gamma", "Beta"}));
  EXPECT_EQ(list[2]->Enabled(), 1u) << "Beta was enabled";
}

// The edits are live for the session, but a registration that cannot be written is said so.
TEST(SettingsDialogOk, ARegistrationThatCannotBeWrittenIsReportedAndKept) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, kThree);
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  std::string before = plugins.RegistrationBytes();
  // Owner and group read permissions only, so writing the registration fails while reading it
  // still works.
  std::filesystem::permissions(plugins.RegistrationPath(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read);
  Os2ClearMessageBoxJournal();
  std::vector<std::string> live;
  ASSERT_TRUE(
      RunSettings(embed, Command::kSettingsButton,
                  {Step::Do("delete", [](HWND dialog) { Os2Click(PageControl(dialog, kDelete)); }),
                   Step::Click(DID_OK)}));
  ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                          {Look([&](HWND dialog) { live = Items(PageControl(dialog, kList)); }),
                           Step::Click(DID_CANCEL)}));
  // The deletion stays live for the session even though the file kept its bytes.
  EXPECT_EQ(live, (std::vector<std::string>{"Beta", "Gamma"}));
  EXPECT_EQ(plugins.RegistrationBytes(), before);
  // Exactly one box appears, captioned Quorvex, and its text is also found in the log.
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Quorvex");
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Can't write QUORVEX.REG!");
  EXPECT_NE(library.Copy().Log().find("Can't write QUORVEX.REG!\r\n"), std::string::npos);
}

TEST(SettingsDialogSize, TheConfiguredSizeServesOnceThenTheSizeTheDialogWasClosedWith) {
  // The configured size of 400 x 300 is used for the first opening.
  QuorvexLibrary library("USELOGFILE=ON\r\nDIR=WIN32\r\nSETTINGSW=400\r\nSETTINGSH=300\r\n");
  PluginDirectory plugins(library, kThree);
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  SWP first{}, firstNotebook{}, second{}, secondNotebook{}, smallest{}, cancel{};
  ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                          {Look([&](HWND dialog) {
                             first = Place(dialog);
                             firstNotebook = Place(NotebookOf(dialog));
                             // Asking for 10 x 10 leaves the frame at its smallest size, which
                             // must still fit the ~Cancel button. The frame is then set to 420 x
                             // 330 before Ok.
                             Os2ResizeFrame(dialog, 10, 10);
                             smallest = Place(dialog);
                             cancel = Place(WinWindowFromID(dialog, DID_CANCEL));
                             Os2ResizeFrame(dialog, 420, 330);
                           }),
                           Step::Click(DID_OK)}));
  EXPECT_EQ(first.cx, 400);
  EXPECT_EQ(first.cy, 300);
  EXPECT_GE(smallest.cx, cancel.x + cancel.cx) << "both buttons stay in view";
  EXPECT_GT(smallest.cy, cancel.y + cancel.cy);
  LoaderSettings stored;
  plugins.Registered(&stored);
  // Ok stored the size the dialog was closed with, 420 x 330, not the configured one.
  EXPECT_EQ(stored.SettingsW, 420);
  EXPECT_EQ(stored.SettingsH, 330);
  ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                          {Look([&](HWND dialog) {
                             second = Place(dialog);
                             secondNotebook = Place(NotebookOf(dialog));
                           }),
                           Step::Click(DID_CANCEL)}));
  EXPECT_EQ(second.cx, 420) << "the configured size is not used again";
  EXPECT_EQ(second.cy, 330);
  // The dialog grew by 20 x 30, from 400 x 300 to 420 x 330, and the notebook grew by exactly the
  // same amount.
  EXPECT_EQ(secondNotebook.cx - firstNotebook.cx, 20) << "the notebook follows the dialog";
  EXPECT_EQ(secondNotebook.cy - firstNotebook.cy, 30);
}

// Sizes from SETTINGSW/SETTINGSH or from QUORVEX.REG are held between the dialog's smallest
// size and the screen; the dialog is centred over its owner at that size and lies wholly on the
// screen, and "~Ok" stores the size it had.
TEST(SettingsDialogSize, AbsurdSizesAreClampedAndTheDialogStaysOnTheScreen) {
  const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  SWP smallest{};
  {
    // A separate run first measures the smallest size by asking for 1 x 1. The cases marked 0
    // expect exactly this size.
    QuorvexLibrary library(kPluginDirectoryCfg);
    PluginDirectory plugins(library, kThree);
    PageWindow page;
    Embed embed(library, page.Handle(), 200, 40);
    ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                            {Look([&](HWND dialog) {
                               Os2ResizeFrame(dialog, 1, 1);
                               smallest = Place(dialog);
                             }),
                             Step::Click(DID_CANCEL)}));
  }
  struct Case {
    const char* name;
    const char* configured;  // SETTINGSW/SETTINGSH lines, or null for the stored size
    int32_t storedWidth, storedHeight;
    LONG width, height;  // expected; 0: the smallest, -1: the screen's
  } cases[] = {
      {"configured 0 x 0", "SETTINGSW=0\r\nSETTINGSH=0\r\n", -1, -1, 0, 0},
      {"configured 100000 x 100000", "SETTINGSW=100000\r\nSETTINGSH=100000\r\n", -1, -1, -1, -1},
      {"configured -5 x 300", "SETTINGSW=-5\r\nSETTINGSH=300\r\n", -1, -1, 0, 300},
      {"stored 2 x 2", nullptr, 2, 2, 0, 0},
      {"stored 100000 x 250", nullptr, 100000, 250, -1, 250},
      {"stored 430 x 320", nullptr, 430, 320, 430, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The SETTINGSW/SETTINGSH lines are appended to the directory configuration. Cases with null
    // rely only on the size stored in the registration.
    std::string cfg = std::string(kPluginDirectoryCfg) + (c.configured ? c.configured : "");
    QuorvexLibrary library(cfg.c_str());
    // Stored width and height, which are -1 in the cases that test only the configured lines.
    PluginDirectory plugins(library, kThree, {1, 0, c.storedWidth, c.storedHeight});
    PageWindow page;
    Embed embed(library, page.Handle(), 200, 40);
    SWP shown{}, owner{};
    POINTL ownerOrigin{0, 0};
    ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                            {Look([&](HWND dialog) {
                               shown = Place(dialog);
                               HWND ownerWindow = WinQueryWindow(dialog, QW_OWNER);
                               owner = Place(ownerWindow);
                               WinMapWindowPoints(ownerWindow, HWND_DESKTOP, &ownerOrigin, 1);
                             }),
                             Step::Click(DID_OK)}));
    // Turns the case's codes into pixels. For example, stored 100000 x 250 gives the screen's
    // width and 250, and configured -5 x 300 gives the smallest width and 300.
    LONG width = c.width == 0 ? smallest.cx : c.width == -1 ? screenWidth : c.width;
    LONG height = c.height == 0 ? smallest.cy : c.height == -1 ? screenHeight : c.height;
    EXPECT_EQ(shown.cx, width);
    EXPECT_EQ(shown.cy, height);
    // Whatever the size, the frame lies wholly inside the screen.
    EXPECT_GE(shown.x, 0);
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.x + shown.cx, screenWidth);
    EXPECT_LE(shown.y + shown.cy, screenHeight) << "the title bar is on the screen";
    // Centred over the owner, then clamped to the screen. For example, an owner at x 0 that is 640
    // wide, with a 430 wide dialog, gives 0 + (640 - 430) / 2 = 105, which is then held between 0
    // and screenWidth - 430.
    EXPECT_EQ(shown.x, std::clamp(ownerOrigin.x + (owner.cx - shown.cx) / 2, LONG(0),
                                  screenWidth - shown.cx));
    EXPECT_EQ(shown.y, std::clamp(ownerOrigin.y + (owner.cy - shown.cy) / 2, LONG(0),
                                  screenHeight - shown.cy));
    LoaderSettings stored;
    plugins.Registered(&stored);
    // Ok stores the clamped size, not the absurd one that was read.
    EXPECT_EQ(stored.SettingsW, width);
    EXPECT_EQ(stored.SettingsH, height);
  }
}

// "~Scan..." replaces the working list as a whole when its window is confirmed, and leaves it
// alone otherwise.
TEST(PluginsPage, AConfirmedScanReplacesTheWholeList) {
  struct Case {
    const char* name;
    ULONG scanEnd;
    std::vector<std::string> listed;
  };
  // A confirmed scan of the directory's WPSTREAM.DLL leaves only the name the scan found. A
  // cancelled scan leaves the three records.
  const Case cases[] = {
      {"scan confirmed", DID_OK, {"Quorvex Stream Sample"}},
      {"scan cancelled", DID_CANCEL, {"Alpha", "Beta", "Gamma"}},
  };
  for (const Case& c : cases) {
    QuorvexLibrary library(kPluginDirectoryCfg);
    PluginDirectory plugins(library, kThree);
    std::filesystem::copy_file(std::string(QUORVEX_BIN_DIR) + "/WPSTREAM.DLL",
                               plugins.Path() + "/WPSTREAM.DLL");
    PageWindow page;
    Embed embed(library, page.Handle(), 200, 40);
    std::vector<std::string> listed;
    LONG selected = -1;
    ASSERT_TRUE(
        RunSettings(embed, Command::kSettingsButton,
                    {Step::Do("Scan...", [](HWND dialog) { Os2Click(PageControl(dialog, 107)); }),
                     Step::Click(103), Step::Click(c.scanEnd), Look([&](HWND dialog) {
                       listed = Items(PageControl(dialog, kList));
                       selected = Selected(PageControl(dialog, kList));
                     }),
                     Step::Click(DID_OK)}))
        << c.name;
    EXPECT_EQ(listed, c.listed) << c.name;
    // Either way, the first item is selected after the scan window closes.
    EXPECT_EQ(selected, 0) << c.name;
    // Ok then writes the list as shown, so the file matches it.
    EXPECT_EQ(plugins.RegisteredNames(), c.listed) << c.name;
  }
}

// The states of the list's buttons after each action, on Alpha, Beta (disabled), Gamma.
TEST(PluginsPage, ButtonStatesFollowEveryAction) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, kThree);
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  struct Case {
    const char* action;
    std::function<void(HWND)> act;
    std::vector<std::string> items;
    LONG selected;
    bool up, down, remove, enabled, checked;
  };
  // Factories for Case::act: select picks a list index, and click presses a page control.
  auto select = [](LONG i) { return [i](HWND d) { Os2Select(PageControl(d, kList), i); }; };
  auto click = [](ULONG id) { return [id](HWND d) { Os2Click(PageControl(d, id)); }; };
  // Each row acts, then checks the items, the selection and which buttons are enabled. checked is
  // the Enabled box's state and is compared only when that box is enabled. Deleting the last item
  // selects the new last item. Deleting the only item leaves no selection (-1) and every button
  // disabled.
  const Case cases[] = {
      {"opened", [](HWND) {}, {"Alpha", "Beta", "Gamma"}, 0, false, true, true, true, true},
      {"select Beta", select(1), {"Alpha", "Beta", "Gamma"}, 1, true, true, true, true, false},
      {"select Gamma", select(2), {"Alpha", "Beta", "Gamma"}, 2, true, false, true, true, true},
      {"Gamma up", click(kUp), {"Alpha", "Gamma", "Beta"}, 1, true, true, true, true, true},
      {"Gamma up again", click(kUp), {"Gamma", "Alpha", "Beta"}, 0, false, true, true, true, true},
      {"Gamma down", click(kDown), {"Alpha", "Gamma", "Beta"}, 1, true, true, true, true, true},
      {"Gamma down again",
       click(kDown),
       {"Alpha", "Beta", "Gamma"},
       2,
       true,
       false,
       true,
       true,
       true},
      {"delete Gamma", click(kDelete), {"Alpha", "Beta"}, 1, true, false, true, true, false},
      {"Beta down (last)", click(kDown), {"Alpha", "Beta"}, 1, true, false, true, true, false},
      {"select Alpha", select(0), {"Alpha", "Beta"}, 0, false, true, true, true, true},
      {"Alpha down", click(kDown), {"Beta", "Alpha"}, 1, true, false, true, true, true},
      {"delete Alpha", click(kDelete), {"Beta"}, 0, false, false, true, true, false},
      {"delete Beta", click(kDelete), {}, -1, false, false, false, false, false},
  };
  // All rows run as steps of one dialog, in order, so each row starts from the state the previous
  // row left.
  std::vector<Step> steps;
  for (const Case& c : cases) {
    // Captures c by reference into cases, which lives until RunSettings returns below.
    steps.push_back(Step::Do(c.action, [&c](HWND dialog) {
      c.act(dialog);
      HWND list = PageControl(dialog, kList);
      EXPECT_EQ(Items(list), c.items) << c.action;
      EXPECT_EQ(Selected(list), c.selected) << c.action;
      EXPECT_EQ(Enabled(PageControl(dialog, kUp)), c.up) << c.action;
      EXPECT_EQ(Enabled(PageControl(dialog, kDown)), c.down) << c.action;
      EXPECT_EQ(Enabled(PageControl(dialog, kDelete)), c.remove) << c.action;
      EXPECT_EQ(Enabled(PageControl(dialog, kEnabled)), c.enabled) << c.action;
      if (c.enabled) {
        EXPECT_EQ(Checked(PageControl(dialog, kEnabled)), c.checked) << c.action;
      }
    }));
  }
  steps.push_back(Step::Click(DID_OK));
  ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton, std::move(steps)));
  // Ok after deleting every item writes an empty registration.
  EXPECT_TRUE(plugins.Registered().empty());
}

}  // namespace
}  // namespace settings_ui_test

namespace settings_ui_test {
namespace {

// More plug-ins than the list shows: the one selected last is scrolled into view.
TEST(PluginsPage, TheSelectedPluginIsScrolledIntoView) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  std::vector<Plugin> many;
  // Fourteen records, more than the list shows at once.
  for (int i = 0; i < 14; ++i)
    many.push_back({"Plugin " + std::to_string(i), "application/x-p" + std::to_string(i),
                    "C:\\WP" + std::to_string(i) + ".DLL"});
  PluginDirectory plugins(library, many);
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  LONG topAtStart = -1, topAtEnd = -1;
  ASSERT_TRUE(RunSettings(
      embed, Command::kSettingsButton,
      {Step::Do("select the last",
                [&](HWND dialog) {
                  HWND list = PageControl(dialog, kList);
                  // LM_QUERYTOPINDEX returns the index of the first visible item, which is 0 at
                  // the start. Selecting index 13 must scroll the list so the top moves past 0 but
                  // no further than 13.
                  topAtStart = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)));
                  Os2Select(list, 13);
                  topAtEnd = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)));
                }),
       Step::Click(DID_CANCEL)}));
  EXPECT_EQ(topAtStart, 0);
  EXPECT_GT(topAtEnd, 0);
  EXPECT_LE(topAtEnd, 13);
}

}  // namespace
}  // namespace settings_ui_test
