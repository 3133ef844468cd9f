// The built programs: screen on standard output, report files relative to the working
// directory, and exit status 0 for every outcome.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/lxinspect/test_support.h"

namespace {

using Lines = std::vector<std::string>;

// Each built program runs with the temporary directory as its working directory, so the relative
// names resolve there. No parameters for olventra, or a single file for vemmora, ends in the help
// screen. The unknown "/x" does not stop the listing, and the empty default spec lists 0
// functions.
TEST(InspectionPrograms, EndWithStatusZeroWhateverHappens) {
  lxtest::TempDirectory directory;
  const std::string module = directory.Write("GOOD.DLL", lxtest::BuildLxImage({}));
  directory.Write("TEXT.DLL", std::vector<std::uint8_t>{'t'});
  struct Case {
    const char* program;
    Lines parameters;
    std::string lastLine;
    std::string errors = "";  // a file that cannot be read is also named there, with the reason
  };
  const Case cases[] = {
      {"olventra", {}, " /?,/h   this help screen"},
      {"olventra",
       {"MISSING.DLL"},
       "Can't open MISSING.DLL!",
       "olventra: MISSING.DLL: No such file or directory\n"},
      {"olventra", {"TEXT.DLL", "/e"}, "TEXT.DLL is not an OS/2 LX file!"},
      {"olventra", {"GOOD.DLL", "/nh", "/ni", "/e", "/x"}, " =0 function(s) listed"},
      {"vemmora", {"GOOD.DLL"}, " /?,/h   this help screen"},
      {"vemmora",
       {"GOOD.DLL", "MISSING.DLL"},
       "Can't open MISSING.DLL!",
       "vemmora: MISSING.DLL: No such file or directory\n"},
      {"vemmora", {"GOOD.DLL", "GOOD.DLL", "/nh", "/ni"}, "-Same non-resident functions"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.program + testing::PrintToString(test.parameters));
    const lxtest::ProgramResult result =
        lxtest::RunProgram(test.program, test.parameters, directory.Path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, test.errors);
    const Lines lines = lxtest::Lines(result.screen);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), test.lastLine);
  }
}

// The report file takes the name as given, relative to the working directory, and its "File=" line
// repeats the name unchanged.
TEST(InspectionPrograms, WriteTheReportFileIntoTheWorkingDirectory) {
  lxtest::TempDirectory directory;
  directory.Write("GOOD.DLL", lxtest::BuildLxImage({}));
  const lxtest::ProgramResult olventra =
      lxtest::RunProgram("olventra", {"GOOD.DLL", "/n", "/wOLV.TXT"}, directory.Path());
  EXPECT_EQ(olventra.screen, "");
  EXPECT_EQ(lxtest::Lines(lxtest::ReadFile(directory.Path() + "/OLV.TXT")),
            (Lines{"File=GOOD.DLL", "Type: DLL", "", "Needed DLL's:", ""}));
  const lxtest::ProgramResult vemmora = lxtest::RunProgram(
      "vemmora", {"GOOD.DLL", "GOOD.DLL", "/wVEM.TXT", "/nh", "/ni", "/ne"}, directory.Path());
  EXPECT_EQ(lxtest::ReportLines(vemmora.screen), Lines{});
  EXPECT_EQ(lxtest::Lines(lxtest::ReadFile(directory.Path() + "/VEM.TXT")),
            Lines{"Compare GOOD.DLL with GOOD.DLL"});
  // "/w" alone asks for no report file.
  lxtest::RunProgram("olventra", {"GOOD.DLL", "/w"}, directory.Path());
  // Only GOOD.DLL, OLV.TXT and VEM.TXT exist, which shows that the bare "/w" created nothing.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                          std::filesystem::directory_iterator()),
            3);
}

// /dev/full accepts the open but fails every write. A report file written only in part is the case
// shown that gives status 1 and a line on standard error.
TEST(InspectionPrograms, ReportALostReportFileOnStandardError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  lxtest::TempDirectory directory;
  directory.Write("GOOD.DLL", lxtest::BuildLxImage({}));
  const lxtest::ProgramResult result =
      lxtest::RunProgram("olventra", {"GOOD.DLL", "/w/dev/full"}, directory.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "olventra: the report file /dev/full could not be written in full\n");
}

}  // namespace
