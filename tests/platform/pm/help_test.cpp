// The headless help manager: finding the help libraries, associating instances with windows,
// and ending them.
#include <gtest/gtest.h>

#include <string>

#include "platform/os2/os2.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets two help library files in a fresh directory, a HELP search path that names a
// missing directory first and that directory second, and three windows: app_ and other_ on the
// desktop, and child_ inside app_.
class HelpManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value Write returns is kept and used again as the full-path case of the library table.
    library_ = libraries_.Write("QUORVEX.HLP", "help");
    libraries_.Write("OTHER.HLP", "help");
    app_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE,
                           HWND_TOP, 1, nullptr, nullptr);
    child_ = WinCreateWindow(app_, WC_STATIC, "", WS_VISIBLE, 0, 0, 10, 10, app_, HWND_TOP, 2,
                             nullptr, nullptr);
    other_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE,
                             HWND_TOP, 3, nullptr, nullptr);
  }
  void TearDown() override {
    WinDestroyWindow(app_);
    WinDestroyWindow(other_);
  }

  // A help instance for the library names, or NULLHANDLE; *returnCode gets ulReturnCode.
  static HWND Create(const char* names, ULONG* returnCode) {
    HELPINIT init{};
    init.cb = sizeof init;
    // A nonzero seed means that a 0 read back afterwards was really written by
    // WinCreateHelpInstance.
    init.ulReturnCode = 0xDEAD;
    // The name is copied into a writable buffer that lives until the call returns, because data()
    // is handed over as a plain char pointer.
    std::string copy = names != nullptr ? names : "";
    // A null name stays null rather than becoming an empty string, so the null case can be told
    // apart from the empty one.
    init.pszHelpLibraryName = names != nullptr ? copy.data() : nullptr;
    HWND instance = WinCreateHelpInstance(1, &init);
    *returnCode = init.ulReturnCode;
    return instance;
  }

  testing_support::TempDir libraries_;
  // This member must be declared after libraries_ because it calls libraries_.Path() while being
  // constructed; the first entry does not exist, so a name is found only if the search goes on to
  // the next entry.
  testing_support::ScopedEnvironment helpPath_{"HELP", "C:\\NOWHERE;" + libraries_.Path() + "/"};
  std::string library_;
  HWND app_ = NULLHANDLE;
  HWND child_ = NULLHANDLE;
  HWND other_ = NULLHANDLE;
};

TEST_F(HelpManagerTest, InstancesNeedEveryLibraryTheyName) {
  struct Case {
    const char* name;
    std::string libraries;
    bool found;
  };
  // An empty list names nothing and still succeeds. A name with a directory in it is not looked up
  // along HELP, and case does not matter for a bare name.
  const Case cases[] = {
      {"bare name in a HELP directory", "QUORVEX.HLP", true},
      {"names are looked up as the file system does", "quorvex.hlp", true},
      {"two libraries", "QUORVEX.HLP OTHER.HLP", true},
      {"a full path", library_, true},
      {"no library named", "", true},
      {"missing library", "MISSING.HLP", false},
      {"one of two missing", "QUORVEX.HLP MISSING.HLP", false},
      {"a path is not searched", "C:\\NOWHERE\\QUORVEX.HLP", false},
      {"a directory is no library", libraries_.Path(), false},
  };
  for (const Case& c : cases) {
    ULONG returnCode = 0;
    HWND instance = Create(c.libraries.c_str(), &returnCode);
    EXPECT_EQ(instance != NULLHANDLE, c.found) << c.name;
    // A success leaves ulReturnCode at 0 and a failure sets HMERR_OPEN_LIB_FILE, so the 0xDEAD
    // seed must be overwritten either way.
    EXPECT_EQ(returnCode, c.found ? 0u : ULONG(HMERR_OPEN_LIB_FILE)) << c.name;
    if (instance != NULLHANDLE) {
      EXPECT_TRUE(WinDestroyHelpInstance(instance)) << c.name;
    }
  }
  ULONG returnCode = 0;
  HWND instance = Create(nullptr, &returnCode);
  EXPECT_NE(instance, NULLHANDLE) << "a null name names nothing";
  WinDestroyHelpInstance(instance);
  // HELP is removed from here to the end of the test, so a bare name has nowhere to be found.
  testing_support::ScopedEnvironment noHelp("HELP", nullptr);
  EXPECT_EQ(Create("QUORVEX.HLP", &returnCode), NULLHANDLE) << "without HELP";
  EXPECT_FALSE(WinCreateHelpInstance(1, nullptr));
}

TEST_F(HelpManagerTest, AnInstanceServesTheWindowsBelowItsApplicationWindow) {
  ULONG returnCode = 0;
  HWND instance = Create("QUORVEX.HLP", &returnCode);
  ASSERT_NE(instance, NULLHANDLE);
  EXPECT_EQ(WinQueryHelpInstance(app_), NULLHANDLE);
  // One association with app_ is expected to reach its descendant child_, but not the unrelated
  // top-level other_.
  ASSERT_TRUE(WinAssociateHelpInstance(instance, app_));
  EXPECT_EQ(WinQueryHelpInstance(app_), instance);
  EXPECT_EQ(WinQueryHelpInstance(child_), instance);
  EXPECT_EQ(WinQueryHelpInstance(other_), NULLHANDLE);

  // A bad instance handle or a null window is refused, and the association already in place
  // survives both calls.
  EXPECT_FALSE(WinAssociateHelpInstance(other_, app_)) << "not a help instance";
  EXPECT_FALSE(WinAssociateHelpInstance(instance, NULLHANDLE)) << "no window";
  EXPECT_EQ(WinQueryHelpInstance(app_), instance);

  // A NULLHANDLE instance removes the association from app_ and from the windows below it.
  ASSERT_TRUE(WinAssociateHelpInstance(NULLHANDLE, app_));
  EXPECT_EQ(WinQueryHelpInstance(child_), NULLHANDLE) << "dissociated";
  ASSERT_TRUE(WinAssociateHelpInstance(instance, app_));
  // The same instance can serve two separate top-level windows at the same time.
  ASSERT_TRUE(WinAssociateHelpInstance(instance, other_));

  // Destroying the instance ends both of its associations, and its handle no longer names a
  // window.
  ASSERT_TRUE(WinDestroyHelpInstance(instance));
  EXPECT_FALSE(WinIsWindow(1, instance));
  EXPECT_EQ(WinQueryHelpInstance(app_), NULLHANDLE);
  EXPECT_EQ(WinQueryHelpInstance(other_), NULLHANDLE);
  EXPECT_FALSE(WinDestroyHelpInstance(instance)) << "ended once";
  // A plain window handle is refused here and survives, as the next check shows.
  EXPECT_FALSE(WinDestroyHelpInstance(app_)) << "not a help instance";
  EXPECT_TRUE(WinIsWindow(1, app_));
}

}  // namespace
