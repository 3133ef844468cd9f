// The command line of the inspection programs: the first pass for /n, help, file names,
// options in order, report file names and unknown parameters.
#include <gtest/gtest.h>

#include "lxinspect/command_line.h"
#include "lxinspect/olventra.h"
#include "lxinspect/vemmora.h"
#include "tests/lxinspect/test_support.h"

namespace {

using lxinspect::ReportFlag;
using lxinspect::ReportOptions;
using lxinspect::SortMode;
using Lines = std::vector<std::string>;

// The help lines are printed one per line after the title, as kHelpText below spells out.
constexpr std::string_view kHelp[] = {"Syntax: Tool FileName [Options]", " /x  help line"};
constexpr ReportFlag kFlags[] = {ReportFlag::SortByName,   ReportFlag::SortByOrdinal,
                                 ReportFlag::NoHeader,     ReportFlag::NoNeededModules,
                                 ReportFlag::NoModulePath, ReportFlag::ShowExports};
// The title is built from the first two fields. The number of leading file names is 1, the help
// rule applies to no parameter or a lone help option, and kFlags lists the options this program
// accepts. The final false matches the default showExports seen in the tests.
constexpr lxinspect::ProgramConventions kTool{
    "Tool", "notice", kHelp, 1, lxinspect::HelpRule::NoParameterOrHelpAlone, kFlags, false};

// Holds what one reading produced: options stay empty when help was shown instead, and screen
// holds everything written meanwhile.
struct Read {
  std::optional<ReportOptions> options;
  std::string screen;
};

// Passes a StringOutput as the screen, so each test can compare the exact text the reader printed.
Read ReadTool(const std::vector<std::string>& parameters,
              const lxinspect::ProgramConventions& program = kTool) {
  lxinspect::StringOutput screen;
  Read read;
  read.options = lxinspect::ReadCommandLine(parameters, program, screen);
  read.screen = screen.Text();
  return read;
}

// The program name, the notice and a blank line appear before anything else whenever the screen is
// on.
const std::string kTitle = "Tool\nnotice\n\n";
const std::string kHelpText = "Syntax: Tool FileName [Options]\n /x  help line\n";

TEST(ReportCommandLine, ShowsHelpForNoParameterOrAHelpOptionAlone) {
  struct Case {
    Lines parameters;
    std::string screen;
  };
  // A help option ends the reading, so later parameters such as "/bogus" are never named as
  // unknown. With /n before it, only the title is dropped.
  const Case cases[] = {
      {{}, kTitle + kHelpText},
      {{"/?"}, kTitle + kHelpText},
      {{"/h"}, kTitle + kHelpText},
      {{"/H"}, kTitle + kHelpText},
      // Help among the options ends the reading there.
      {{"A.DLL", "/e", "/h", "/bogus"}, kTitle + kHelpText},
      // The screen is off, so no title, but the help is shown all the same.
      {{"A.DLL", "/n", "/?"}, kHelpText},
      {{"A.DLL", "/N", "/H"}, kHelpText},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.parameters));
    const Read read = ReadTool(test.parameters);
    EXPECT_FALSE(read.options);
    EXPECT_EQ(read.screen, test.screen);
  }
}

// The leading parameters are file names even when they look like options or help. A 300-character
// name is cut to 255.
TEST(ReportCommandLine, TakesTheFirstParametersAsFileNamesWhatEverTheyLookLike) {
  struct Case {
    Lines parameters;
    std::string fileName;
    bool screen;
    std::string screenText;
  };
  // {"/n"} leaves the screen on because /n is only looked for from the second parameter. In {"/n",
  // "/N"} the second one, in capitals, turns the screen off and the title with it.
  const Case cases[] = {
      // The first pass for /n starts at the second parameter.
      {{"/n"}, "/n", true, kTitle},
      {{"/?", "/e"}, "/?", true, kTitle},
      {{"/n", "/N"}, "/n", false, ""},
      {{std::string(300, 'x')}, std::string(255, 'x'), true, kTitle},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.parameters));
    const Read read = ReadTool(test.parameters);
    ASSERT_TRUE(read.options);
    EXPECT_EQ(read.options->fileNames, Lines{test.fileName});
    EXPECT_EQ(read.options->screen, test.screen);
    EXPECT_EQ(read.screen, test.screenText);
  }
}

// "/sn" and then "/so" give ByOrdinal, because each option overwrites the earlier one. Mixed-case
// spellings such as "/NH" and "/nI" are accepted.
TEST(ReportCommandLine, AppliesOptionsInOrderWithTheLaterOneWinning) {
  const Read read = ReadTool({"A.DLL", "/sn", "/NH", "/nI", "/Np", "/E", "/so"});
  ASSERT_TRUE(read.options);
  EXPECT_EQ(read.options->sortMode, SortMode::ByOrdinal);
  EXPECT_FALSE(read.options->showHeader);
  EXPECT_FALSE(read.options->showNeededModules);
  EXPECT_FALSE(read.options->showModulePath);
  EXPECT_TRUE(read.options->showExports);
  EXPECT_TRUE(read.options->screen);
  EXPECT_EQ(read.screen, kTitle);

  // With only a file name, every show flag except showExports is on, nothing is sorted and no
  // report file is named.
  const Read defaults = ReadTool({"A.DLL"});
  ASSERT_TRUE(defaults.options);
  EXPECT_EQ(defaults.options->sortMode, SortMode::Unsorted);
  EXPECT_TRUE(defaults.options->showHeader && defaults.options->showNeededModules &&
              defaults.options->showModulePath && !defaults.options->showExports);
  EXPECT_EQ(defaults.options->reportFileName, "");
}

// Whatever follows "/w" is taken as given, case and backslashes included. A bare "/w" clears an
// earlier name.
TEST(ReportCommandLine, ReportFileNameIsTheRestOfTheLastSlashW) {
  struct Case {
    Lines parameters;
    std::string reportFileName;
  };
  const Case cases[] = {
      {{"A.DLL", "/w"}, ""},
      {{"A.DLL", "/wOUT.TXT"}, "OUT.TXT"},
      {{"A.DLL", "/WC:\\REPORTS\\A.TXT"}, "C:\\REPORTS\\A.TXT"},
      {{"A.DLL", "/wFIRST.TXT", "/wSECOND.TXT"}, "SECOND.TXT"},
      {{"A.DLL", "/wFIRST.TXT", "/w"}, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.parameters));
    const Read read = ReadTool(test.parameters);
    ASSERT_TRUE(read.options);
    EXPECT_EQ(read.options->reportFileName, test.reportFileName);
  }
}

TEST(ReportCommandLine, NamesUnknownParametersOnTheScreenOnly) {
  struct Case {
    Lines parameters;
    std::string screen;
  };
  // With Tool taking one file name, a second name "B.DLL" is already unknown. In the last case /n
  // is found in a first pass, so even "/bogus" before it is never printed.
  const Case cases[] = {
      {{"A.DLL", "B.DLL"}, kTitle + "Unknown parameter B.DLL\n"},
      // Only exact spellings count: "/nH" is /nh, but "/nhx", "/-e" and "/ne" (not Tool's)
      // are unknown.
      {{"A.DLL", "/nH", "/nhx", "/-e", "/ne"},
       kTitle + "Unknown parameter /nhx\nUnknown parameter /-e\nUnknown parameter /ne\n"},
      // With the screen off nothing is named, /n itself included.
      {{"A.DLL", "/bogus", "/n"}, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.parameters));
    const Read read = ReadTool(test.parameters);
    ASSERT_TRUE(read.options);
    EXPECT_EQ(read.screen, test.screen);
  }
}

// For a program that takes two file names, fewer than two parameters means help. The last field
// set to true makes exports shown by default, which "/ne" switches off.
TEST(ReportCommandLine, TwoFileNamesAndHelpForFewerThanTwoParameters) {
  static constexpr ReportFlag kCompareFlags[] = {ReportFlag::NoExports};
  constexpr lxinspect::ProgramConventions kCompare{
      "Cmp", "n", kHelp, 2, lxinspect::HelpRule::FewerThanTwoParameters, kCompareFlags, true};
  EXPECT_FALSE(ReadTool({}, kCompare).options);
  EXPECT_FALSE(ReadTool({"A.DLL"}, kCompare).options);
  // Here "/n" is the second file name and also turns the screen off, while "/ne" is accepted
  // because it is in kCompareFlags.
  const Read read = ReadTool({"A.DLL", "/n", "/ne"}, kCompare);
  ASSERT_TRUE(read.options);
  // The second file name is looked at by the first pass too.
  EXPECT_EQ(read.options->fileNames, (Lines{"A.DLL", "/n"}));
  EXPECT_FALSE(read.options->screen);
  EXPECT_FALSE(read.options->showExports);
  EXPECT_EQ(ReadTool({"A.DLL", "B.DLL"}, kCompare).options->showExports, true);
}

TEST(InspectionHelp, EachProgramShowsItsOwnHelpScreen) {
  const auto olventra = lxtest::RunInProcess(lxinspect::RunOlventra, {"/?"});
  EXPECT_EQ(
      lxtest::Lines(olventra.screen),
      (Lines{"Olventra", lxtest::Lines(olventra.screen)[1], "",
             "Syntax: Olventra FileName [Options]", "Options:", " /e      show exported functions",
             " /wFile  write screen to this file", " /sn     sort by name",
             " /so     sort by ordinal number", " /n      no screen output",
             " /nh     don't show header", " /ni     don't show imported functions",
             " /np     don't show module path", " /?,/h   this help screen"}));
  // A single file name is not enough for Vemmora.
  const auto vemmora = lxtest::RunInProcess(lxinspect::RunVemmora, {"A.DLL"});
  EXPECT_EQ(lxtest::Lines(vemmora.screen),
            (Lines{"Vemmora", lxtest::Lines(vemmora.screen)[1], "",
                   "Syntax: Vemmora FileName FileName [Options]",
                   "Options:", " /wFile  write screen to this file", " /sn     sort by name",
                   " /so     sort by ordinal number", " /n,     no screen output",
                   " /nh     don't show header", " /ni     don't show imported functions",
                   " /np     don't show module path", " /ne     don't shiw exported functions",
                   " /?,/h   this help screen"}));
  // Showing help counts as success for both programs.
  EXPECT_EQ(olventra.status, 0);
  EXPECT_EQ(vemmora.status, 0);
}

TEST(InspectionOptions, OlventraAndVemmoraAcceptOnlyTheirOwnOptions) {
  lxtest::TempDirectory directory;
  const std::string path = directory.Write("M.DLL", lxtest::BuildLxImage({}));
  // /ne is Vemmora's; /e is Olventra's.
  const auto olventra = lxtest::RunInProcess(lxinspect::RunOlventra, {path, "/ne", "/nh", "/ni"});
  // Both programs accept /nh and /ni, so only the option belonging to the other program is named.
  EXPECT_EQ(lxtest::ReportLines(olventra.screen), Lines{"Unknown parameter /ne"});
  const auto vemmora =
      lxtest::RunInProcess(lxinspect::RunVemmora, {path, path, "/e", "/nh", "/ni", "/ne"});
  EXPECT_EQ(lxtest::ReportLines(vemmora.screen), Lines{"Unknown parameter /e"});
}

TEST(InspectionOptions, ScreenOffWithoutReportFileWritesNothing) {
  lxtest::TempDirectory directory;
  const std::string path = directory.Write("M.DLL", lxtest::BuildLxImage({}));
  // With /n and no /w, nothing at all is written, and a file pattern that matches nothing adds no
  // message either.
  EXPECT_EQ(lxtest::RunInProcess(lxinspect::RunOlventra, {path, "/n", "/e"}).screen, "");
  EXPECT_EQ(lxtest::RunInProcess(lxinspect::RunVemmora, {path, path, "/n"}).screen, "");
  EXPECT_EQ(lxtest::RunInProcess(lxinspect::RunOlventra, {"/nonexistent/*.DLL", "/n"}).screen, "");
}

// A /w path inside a directory that does not exist changes nothing: same screen, no error text,
// status 0.
TEST(InspectionOptions, ReportFileThatCannotBeCreatedIsLeftOutSilently) {
  lxtest::TempDirectory directory;
  const std::string path = directory.Write("M.DLL", lxtest::BuildLxImage({}));
  const auto with = lxtest::RunInProcess(lxinspect::RunOlventra,
                                         {path, "/w" + directory.Path() + "/NO/SUCH/DIR/R.TXT"});
  const auto without = lxtest::RunInProcess(lxinspect::RunOlventra, {path});
  EXPECT_EQ(with.screen, without.screen);
  EXPECT_EQ(with.errors, "");
  EXPECT_EQ(with.status, 0);
}

}  // namespace
