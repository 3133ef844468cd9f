// A plug-in application: its main window made on the first real window, its strings and the
// resources it carries, the dialogs it runs, and its help following the main window.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"
#include "settings_ui/button.h"
#include "settings_ui/dialog.h"
#include "settings_ui/layer_error.h"
#include "settings_ui/settings_application.h"
#include "tests/settings_ui/class_layer_probes.h"
#include "tests/settings_ui/library_context.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace quorvex::class_layer_test {
namespace {

// A null NPWindow and one with NULLHANDLE build nothing. The first real window builds the main
// window, and a later window only re-attaches it, so `built` stays 1.
TEST(ClassLayer, SetWindowBuildsTheMainWindowOnTheFirstRealWindowOnly) {
  BrowserWindow first, second;
  NPP_t npp{};
  ProbeApplication application(&npp);
  NPWindow none{NULLHANDLE, 0, 0, 0, 0, {}};
  EXPECT_EQ(application.SetWindow(nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(application.SetWindow(&none), NPERR_NO_ERROR);
  EXPECT_EQ(application.built, 0);
  EXPECT_EQ(application.MainWindow(), nullptr);
  NPWindow real{first.Handle(), 0, 0, 200, 40, {}};
  EXPECT_EQ(application.SetWindow(&real), NPERR_NO_ERROR);
  ASSERT_NE(application.MainWindow(), nullptr);
  EXPECT_EQ(application.MainWindow()->Handle(), first.Handle());
  NPWindow moved{second.Handle(), 0, 0, 200, 40, {}};
  EXPECT_EQ(application.SetWindow(&moved), NPERR_NO_ERROR);
  EXPECT_EQ(application.built, 1);
  EXPECT_EQ(application.MainWindow()->Handle(), second.Handle()) << "re-attached";
  // After re-attaching, the first handle no longer maps to any window object.
  EXPECT_EQ(WindowObject::FromWindow(first.Handle()), nullptr) << "the old window is let go";
}

// With `false` the probe fails to build its main window, so SetWindow returns
// NPERR_OUT_OF_MEMORY_ERROR and exactly one message box is shown. Stderr is captured only to keep
// the output quiet.
TEST(ClassLayer, NoMainWindowIsReportedAndGivesError5) {
  BrowserWindow browser;
  NPP_t npp{};
  ProbeApplication application(&npp, false);
  NPWindow real{browser.Handle(), 0, 0, 200, 40, {}};
  Os2ClearMessageBoxJournal();
  testing::internal::CaptureStderr();
  EXPECT_EQ(application.SetWindow(&real), NPERR_OUT_OF_MEMORY_ERROR);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Mainwindow Error");
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Mainwindow creation error! Continue?");
}

TEST(ClassLayer, LoadStringCopiesIntoTheCallersBuffer) {
  NPP_t npp{};
  ProbeApplication application(&npp);
  char buffer[16];
  // The result is the number of characters copied, without the terminator.
  EXPECT_EQ(application.LoadString(3000, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Plug-ins");
  EXPECT_EQ(application.LoadString(3002, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "About");
  // A 3-byte buffer holds 2 characters plus the terminator, so the string is cut to "In".
  EXPECT_EQ(application.LoadString(3001, buffer, 3), 2);
  EXPECT_STREQ(buffer, "In");
  // An id with no string gives 0 and leaves an empty string.
  EXPECT_EQ(application.LoadString(3003, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(ClassLayer, ResourcesOfTheWindowListAndEditorAreCarried) {
  const std::pair<ULONG, const char*> strings[] = {{992, "More..."},
                                                   {1008, "(Untitled)"},
                                                   {1009, "File '%s' has changed. Save?"},
                                                   {1024, "Search string '%s' not found."},
                                                   {1040, "Could not open file '%s'!"}};
  NPP_t npp{};
  ProbeApplication application(&npp);
  for (const auto& [id, text] : strings) {
    char buffer[64];
    application.LoadString(id, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, text) << id;
  }
  // Dialog templates 3843 to 3846 must load from the module; with an empty script each ends as
  // DID_CANCEL.
  for (ULONG id = 3843; id <= 3846; ++id) {
    Dialog dialog(nullptr, OwnModuleHandle(), id);
    Os2SetDialogScript({});
    EXPECT_EQ(dialog.Execute(), ULONG(DID_CANCEL)) << id;
  }
}

// An application with help from a library, recording the layer errors it reports.
class HelpApplication : public ProbeApplication {
 public:
  HelpApplication(NPP instance, const char* library) : ProbeApplication(instance) {
    // Help is enabled only when a library is named; null leaves the application without help.
    if (library != nullptr) EnableHelp(library, "Probe Help");
  }
  std::vector<ULONG> errors;
  // Records each reported code, then defers to the probe's own handling, which is what shows the
  // message box.
  bool Error(ULONG code) override {
    errors.push_back(code);
    return ProbeApplication::Error(code);
  }
};

// The help library PROBE.HLP in a directory that HELP names.
class HelpTest : public testing::Test {
 protected:
  void SetUp() override {
    // The file's content does not matter to these tests; only its presence in the HELP directory
    // does.
    libraries_.Write("PROBE.HLP", "help");
    Os2ClearMessageBoxJournal();
  }
  testing_support::TempDir libraries_;
  // Members are built in declaration order, so libraries_ exists before its Path() is put into
  // HELP.
  testing_support::ScopedEnvironment helpPath_{"HELP", libraries_.Path()};
};

TEST_F(HelpTest, EnabledHelpFollowsTheMainWindow) {
  BrowserWindow first, second;
  NPP_t npp{};
  HWND instance = NULLHANDLE;
  {
    HelpApplication application(&npp, "PROBE.HLP");
    // The help instance is not made at construction but when a window is first attached.
    EXPECT_EQ(application.HelpInstance(), NULLHANDLE) << "made on attaching";
    NPWindow real{first.Handle(), 0, 0, 200, 40, {}};
    ASSERT_EQ(application.SetWindow(&real), NPERR_NO_ERROR);
    instance = application.HelpInstance();
    ASSERT_NE(instance, NULLHANDLE);
    EXPECT_EQ(WinQueryHelpInstance(first.Handle()), instance);
    NPWindow moved{second.Handle(), 0, 0, 200, 40, {}};
    ASSERT_EQ(application.SetWindow(&moved), NPERR_NO_ERROR);
    EXPECT_EQ(application.HelpInstance(), instance) << "one instance for the application";
    EXPECT_EQ(WinQueryHelpInstance(second.Handle()), instance);
    // Moving to `second` moves the same help instance and detaches it from `first`.
    EXPECT_EQ(WinQueryHelpInstance(first.Handle()), NULLHANDLE) << "the old window is let go";
    EXPECT_TRUE(application.errors.empty());
  }
  // Checked after the scope closes, so the application's destruction must have ended the help
  // instance.
  EXPECT_FALSE(WinIsWindow(1, instance)) << "the instance ends with the application";
  EXPECT_EQ(WinQueryHelpInstance(second.Handle()), NULLHANDLE);
  EXPECT_TRUE(Os2MessageBoxJournal().empty());
}

TEST_F(HelpTest, MissingLibraryIsError400AndHelpOffMeansNone) {
  struct Case {
    const char* name;
    const char* library;
    std::vector<ULONG> errors;
  };
  const Case cases[] = {
      {"library missing", "MISSING.HLP", {kHelpNotInitialized}},
      {"help off", nullptr, {}},
  };
  for (const Case& c : cases) {
    BrowserWindow browser;
    NPP_t npp{};
    HelpApplication application(&npp, c.library);
    NPWindow real{browser.Handle(), 0, 0, 200, 40, {}};
    // Cleared for each case, so the box count belongs to that case alone.
    Os2ClearMessageBoxJournal();
    testing::internal::CaptureStderr();
    EXPECT_EQ(application.SetWindow(&real), NPERR_NO_ERROR) << c.name;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(application.errors, c.errors) << c.name;
    EXPECT_EQ(application.HelpInstance(), NULLHANDLE) << c.name;
    EXPECT_EQ(WinQueryHelpInstance(browser.Handle()), NULLHANDLE) << c.name;
    ASSERT_EQ(Os2MessageBoxJournal().size(), c.errors.size()) << c.name;
    if (!c.errors.empty()) {
      EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Help Error") << c.name;
      EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Help not initialized! Continue?") << c.name;
    }
  }
  NPP_t npp{};
  settings_ui_test::LibraryContext library;
  // Built straight from a library context, without EnableHelp, so attaching leaves it with no help
  // instance.
  SettingsApplication settings(library.Context(), nullptr, nullptr, &npp, NP_EMBED, 0, nullptr,
                               nullptr);
  BrowserWindow browser;
  NPWindow real{browser.Handle(), 0, 0, 200, 40, {}};
  ASSERT_EQ(settings.SetWindow(&real), NPERR_NO_ERROR);
  EXPECT_EQ(settings.HelpInstance(), NULLHANDLE) << "Quorvex's own application has no help";
}

TEST_F(HelpTest, HelpManagerErrorsAreReportedAsError400) {
  BrowserWindow browser;
  NPP_t npp{};
  HelpApplication application(&npp, "PROBE.HLP");
  NPWindow real{browser.Handle(), 0, 0, 200, 40, {}};
  ASSERT_EQ(application.SetWindow(&real), NPERR_NO_ERROR);
  PluginWindow* main = application.MainWindow();
  Button* button = main->Adopt(
      std::make_unique<Button>(main, WindowObject::Attributes{WS_VISIBLE, 7, 0, 0, 40, 20}));
  ASSERT_TRUE(button->Create(main->Handle(), WC_BUTTON, "Seven"));
  testing::internal::CaptureStderr();
  // HM_ERROR sent to the main window and to a child button both reach the same application's
  // Error, giving two recorded codes.
  WinSendMsg(main->Handle(), HM_ERROR, MPFROMLONG(HMERR_OPEN_LIB_FILE), MPVOID);
  WinSendMsg(button->Handle(), HM_ERROR, MPFROMLONG(HMERR_OPEN_LIB_FILE), MPVOID);
  EXPECT_EQ(application.errors, (std::vector<ULONG>{kHelpNotInitialized, kHelpNotInitialized}))
      << "through the application of the window's tree";

  // A window of no application reports with the module's own texts.
  Os2ClearMessageBoxJournal();
  EventLog events;
  // This window belongs to no application, so HM_ERROR here cannot reach HelpApplication::Error.
  // It still shows the same caption and text.
  ProbeWindow loose(events, nullptr, {WS_VISIBLE, 1, 0, 0, 50, 50, NULLHANDLE});
  ASSERT_TRUE(loose.Create(HWND_DESKTOP, "ProbeWindow"));
  WinSendMsg(loose.Handle(), HM_ERROR, MPFROMLONG(HMERR_OPEN_LIB_FILE), MPVOID);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Help Error");
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Help not initialized! Continue?");
}

}  // namespace
}  // namespace quorvex::class_layer_test
