// The built program: its screen is standard output, report files are relative to the working
// directory, and every run ends with status 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/pefind/images.h"
#include "tests/pefind/surpen_harness.h"
#include "tests/support/temp_dir.h"

namespace {

using pefind_test::Lines;

TEST(SurpenProgram, EndsWithStatusZeroWhateverHappens) {
  testing_support::TempDir directory;
  directory.Write("WIN.DLL", pefind_test::PeImage());
  std::filesystem::create_directory(directory.File("SUB"));
  directory.Write("SUB/IN.DLL", pefind_test::PeImage());
  struct Case {
    std::vector<std::string> parameters;
    Lines report;
    std::string errors = "";  // a file that cannot be read is also named there, with the reason
  };
  // The run below the drive's root names sub-directories from the drive on.
  const pefind_test::ScopedDriveMap drives("C:=" + directory.Path());
  const Case cases[] = {
      {{"WIN.DLL"}, {"WIN.DLL is a PE file."}},
      {{"MISSING.DLL", "/x"},
       {"Unknown parameter /x", "MISSING.DLL is not a PE file!"},
       "surpen: MISSING.DLL: No such file or directory\n"},
      {{"*.DLL", "/s"}, {"C:\\SUB\\IN.DLL", "WIN.DLL", "", "2 file(s) found"}},
      {{"NONE*"}, {"0 file(s) found"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.parameters));
    const pefind_test::SurpenResult result =
        pefind_test::RunSurpenProgram(test.parameters, directory.Path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, test.errors);
    EXPECT_EQ(pefind_test::ReportLines(result), test.report);
  }
  const pefind_test::SurpenResult quiet =
      pefind_test::RunSurpenProgram({"*.DLL", "/n", "/wREPORT.TXT"}, directory.Path());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.screen, "");
  EXPECT_EQ(directory.Read("REPORT.TXT"), "WIN.DLL\n\n1 file(s) found\n");
}

}  // namespace
