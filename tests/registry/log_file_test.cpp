/*
 * LogFile writes a log beside a module: a header with the date and time, the caller's lines ended
 * by CRLF, and a closing line from CloseLog. The fixture fixes the clock through OS2_DATETIME and
 * unsets both profile variables, so only the profiles a test writes affect the date format. It
 * also clears the message-box journal, so each test sees only its own boxes. The tests cover the
 * date order and separator, appending versus replacing, failures that turn UseLogFile off, and a
 * full disk, simulated with a file-size limit in a child process.
 */
#include "registry/log_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/os2/os2ext.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using testing_support::ScopedEnvironment;
using testing_support::TempDir;

// Fixes the clock and the country settings for the duration of a test.
class LogFileTest : public ::testing::Test {
 protected:
  // Cleared before each test, so the journal sizes checked in a test count only boxes from that
  // test.
  void SetUp() override { Os2ClearMessageBoxJournal(); }

  // Opens and closes a log beside a module named moduleName in directory.
  std::string OpenAndClose(Configuration& configuration,
                           const std::string& moduleName = "QUORVEX.DLL") {
    // The log goes into the module's directory, and Read expects it as QUORVEX.LOG beside
    // QUORVEX.DLL.
    LogFile log(configuration, directory.File(moduleName));
    log.OpenLog();
    log.WriteLine("NP_GetEntryPoints");
    log.CloseLog();
    return directory.Read("QUORVEX.LOG");
  }

  TempDir directory;
  // With this clock the header shows the time unpadded as "9:5:7", as the expected text below
  // shows.
  ScopedEnvironment clock_{"OS2_DATETIME", "1999-03-05 09:05:07"};
  ScopedEnvironment userProfile_{"USER_INI", nullptr};
  ScopedEnvironment systemProfile_{"SYSTEM_INI", nullptr};
};

// iDate 0 to 3 choose month-day-year, day-month-year, year-month-day and year-day-month; 7 falls
// back to the first order but keeps sDate. A negative iDate or a missing sDate leaves '-', and
// only the [PM_National] section counts.
TEST_F(LogFileTest, HeaderDateFollowsTheCountrySettings) {
  struct Case {
    const char* profile;  // USER_INI content; nullptr: no profile at all
    const char* date;
  } cases[] = {
      {nullptr, "03-05-1999"},
      {"[PM_National]\niDate=0\nsDate=.\n", "03.05.1999"},
      {"[PM_National]\niDate=1\nsDate=.\n", "05.03.1999"},
      {"[PM_National]\niDate=2\nsDate=.\n", "1999.03.05"},
      {"[PM_National]\niDate=3\nsDate=.\n", "1999.05.03"},
      {"[PM_National]\niDate=7\nsDate=.\n", "03.05.1999"},
      {"[PM_National]\niDate=-1\n", "03-05-1999"},
      {"[PM_National]\niDate=0\nsDate=/\n", "03/05/1999"},
      {"[PM_National]\niDate=1\n", "05-03-1999"},
      {"[PM_National]\nsDate=\n", "03-05-1999"},
      {"[Other]\niDate=1\nsDate=.\n", "03-05-1999"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // This variable shadows the fixture's own for one iteration and is restored at its end.
    ScopedEnvironment userProfile("USER_INI",
                                  cases[i].profile != nullptr
                                      ? directory.Write("OS2.INI", cases[i].profile).c_str()
                                      : nullptr);
    Configuration configuration;
    std::string log = OpenAndClose(configuration);
    std::string expected = std::string("Quorvex log file. Date: ") + cases[i].date +
                           " Time: 9:5:7\r\n\r\nNP_GetEntryPoints\r\nWin32 plug-in closed\r\n";
    EXPECT_EQ(log, expected) << "case " << i;
  }
}

// The user profile gives only '/' and the system profile only iDate 2, giving "1999/03/05"; 34 is
// the length of "Quorvex log file. Date: 1999/03/05".
TEST_F(LogFileTest, SystemProfileAnswersWhatTheUserProfileLacks) {
  ScopedEnvironment userProfile("USER_INI",
                                directory.Write("USER.INI", "[PM_National]\nsDate=/\n"));
  ScopedEnvironment systemProfile("SYSTEM_INI",
                                  directory.Write("SYSTEM.INI", "[PM_National]\niDate=2\n"));
  Configuration configuration;
  EXPECT_EQ(OpenAndClose(configuration).substr(0, 34), "Quorvex log file. Date: 1999/03/05");
}

// With the default, the second run replaces the first and leaves one header; appending then adds a
// whole run to that file, giving once + once.
TEST_F(LogFileTest, AppendLogContinuesOrReplaces) {
  Configuration replacing;
  OpenAndClose(replacing);
  std::string once = OpenAndClose(replacing);
  EXPECT_EQ(once.find("Quorvex log file"), once.rfind("Quorvex log file")) << once;

  Configuration appending;
  appending.AppendLog = true;
  std::string twice = OpenAndClose(appending);
  EXPECT_EQ(twice, once + once);

  std::filesystem::remove(directory.File("QUORVEX.LOG"));
  EXPECT_EQ(OpenAndClose(appending), once);  // created when missing
}

// With QUORVEX.BIN as module name, OpenLog turns UseLogFile off, shows a box only when ShowErrors
// is set, and never creates the log.
TEST_F(LogFileTest, WrongModuleNameSwitchesLoggingOff) {
  for (bool showErrors : {true, false}) {
    Os2ClearMessageBoxJournal();
    Configuration configuration;
    configuration.ShowErrors = showErrors;
    LogFile log(configuration, directory.File("QUORVEX.BIN"));
    log.OpenLog();
    EXPECT_FALSE(configuration.UseLogFile);
    EXPECT_FALSE(log.IsOpen());
    ASSERT_EQ(Os2MessageBoxJournal().size(), showErrors ? 1u : 0u);
    if (showErrors) {
      EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Quorvex");
      EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Log: Wrong plug-in name!");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(directory.File("QUORVEX.LOG")));
}

// The module's directory does not exist, so the log cannot be created; the box appears because
// ShowErrors defaults to true.
TEST_F(LogFileTest, LogThatCannotBeCreatedSwitchesLoggingOff) {
  Configuration configuration;
  LogFile log(configuration, directory.File("MISSING\\QUORVEX.DLL"));
  log.OpenLog();
  EXPECT_FALSE(configuration.UseLogFile);
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Can't create log file!");
  log.WriteLine("dropped");  // nothing happens, nothing breaks
  log.CloseLog();
  EXPECT_FALSE(log.IsOpen());
}

TEST_F(LogFileTest, NothingIsWrittenWhenLoggingIsOff) {
  Configuration configuration;
  configuration.UseLogFile = false;
  LogFile log(configuration, directory.File("QUORVEX.DLL"));
  log.OpenLog();
  log.WriteLine("x");
  log.CloseLog();
  EXPECT_FALSE(std::filesystem::exists(directory.File("QUORVEX.LOG")));
}

// A second OpenLog adds no second header, and pieces from Write join on one line that EndLine
// finishes with CRLF.
TEST_F(LogFileTest, OpenTwiceWritesOneHeader) {
  Configuration configuration;
  LogFile log(configuration, directory.File("QUORVEX.DLL"));
  log.OpenLog();
  log.OpenLog();
  log.Write("part one ");
  log.Write("and two");
  log.EndLine();
  log.CloseLog();
  std::string text = directory.Read("QUORVEX.LOG");
  EXPECT_EQ(text.find("Quorvex log file"), text.rfind("Quorvex log file"));
  EXPECT_NE(text.find("\r\npart one and two\r\nWin32 plug-in closed\r\n"), std::string::npos);
}

// Opening /dev/full through the link succeeds but every write to it fails, so this shows that
// failed writes neither stop the loop nor break CloseLog.
TEST_F(LogFileTest, FullDiskNeverStopsTheWriter) {
  std::filesystem::create_symlink("/dev/full", directory.File("QUORVEX.LOG"));
  Configuration configuration;
  LogFile log(configuration, directory.File("QUORVEX.DLL"));
  log.OpenLog();
  EXPECT_TRUE(log.IsOpen());
  for (int i = 0; i < 100; ++i) log.WriteLine("a line that cannot be written");
  log.CloseLog();
  EXPECT_FALSE(log.IsOpen());
}

// Writes kLinesWhileFull lines under a file-size limit of limitBytes, then kLinesAfter more
// without it, and ends the process.
constexpr int kLinesWhileFull = 200;
constexpr int kLinesAfter = 5;
// The file-size limit is set after OpenLog, so the header is written before the disk fills; _Exit
// ends the child with status 0 without running destructors or exit handlers.
[[noreturn]] void WriteWhileFull(const std::string& modulePath, rlim_t limitBytes) {
  Configuration configuration;
  LogFile log(configuration, modulePath);
  log.OpenLog();
  rlimit limit = {limitBytes, RLIM_INFINITY};
  setrlimit(RLIMIT_FSIZE, &limit);
  char line[32];
  for (int i = 0; i < kLinesWhileFull + kLinesAfter; ++i) {
    if (i == kLinesWhileFull) {
      limit.rlim_cur = RLIM_INFINITY;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::snprintf(line, sizeof line, "line %04d", i);
    log.WriteLine(line);
  }
  log.CloseLog();
  std::_Exit(0);
}

// The file-size limit as a full disk: lines past it are left out whole, and once writing works
// again one line says how many. Each run of the table starts from an empty log.
TEST_F(LogFileTest, FullDiskLosesWholeLinesAndMarksTheGapOnce) {
  struct Case {
    const char* description;
    rlim_t limit;  // bytes the file may hold while full
  };
  // The header is 50 bytes, so 105 holds it plus five whole lines, 150 ends one byte into the
  // tenth line, and 55 leaves too little for any line.
  const Case cases[] = {
      {"limit inside a line", 150},
      {"limit at the end of a line", 105},
      {"nothing after the header fits", 55},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.description);
    // Each case starts without a log, so what the child wrote is all that is read back.
    std::filesystem::remove(directory.File("QUORVEX.LOG"));
    // The limit applies to the whole process: the writer runs in a child of its own.
    EXPECT_EXIT(WriteWhileFull(directory.File("QUORVEX.DLL"), test.limit),
                testing::ExitedWithCode(0), "");
    std::string text = directory.Read("QUORVEX.LOG");
    ASSERT_GE(text.size(), 2u);
    // The file must end with CRLF: no line was left half written.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::istringstream lines(text);
    std::string each;
    int numbered = 0;
    int gaps = 0;
    unsigned long lost = 0;
    while (std::getline(lines, each)) {
      // getline splits at '\n', so every line, the header's blank line included, must keep its
      // '\r'; a line without it was cut.
      ASSERT_TRUE(!each.empty() && each.back() == '\r') << "cut line: " << each;
      each.pop_back();
      if (each.rfind("line ", 0) == 0) {
        EXPECT_EQ(each.size(), 9u) << each;
        ++numbered;
      } else if (std::sscanf(each.c_str(), "Log: %lu lines lost", &lost) == 1) {
        ++gaps;
      }
    }
    EXPECT_EQ(gaps, 1) << text;
    // Every one of the 205 lines is either written or counted as lost.
    EXPECT_EQ(numbered + int(lost), kLinesWhileFull + kLinesAfter) << text;
    // The last numbered line comes right before the closing line, so writing resumed after the
    // limit was lifted.
    EXPECT_NE(text.find("line 0204\r\nWin32 plug-in closed\r\n"), std::string::npos) << text;
  }
}

// A log that an earlier run left in the middle of a line: the next run starts on a line of its
// own.
TEST_F(LogFileTest, AppendedRunStartsOnALineOfItsOwn) {
  // The earlier log ends in the middle of a line, with no CRLF.
  directory.Write("QUORVEX.LOG", "1) NPP_WriteR");
  Configuration appending;
  appending.AppendLog = true;
  std::string text = OpenAndClose(appending);
  // rfind with position 0 checks a prefix: the old text is kept, and a CRLF comes before the new
  // header.
  EXPECT_EQ(text.rfind("1) NPP_WriteR\r\nQuorvex log file. Date: ", 0), 0u) << text;
}

}  // namespace
}  // namespace quorvex
