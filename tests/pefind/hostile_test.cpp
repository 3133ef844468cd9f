// Surpen on what could harm it or its user: a report file that is one of the files it reads,
// pipes named as files, and file names that hold control bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/os2/os2ext.h"
#include "tests/pefind/images.h"
#include "tests/pefind/surpen_harness.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using pefind_test::Lines;
using pefind_test::PeImage;
using pefind_test::Report;
using pefind_test::RunSurpen;

// The report file is refused before anything is created or emptied when the run would read it,
// under any spelling or link, in single mode, in the pattern's directory and anywhere the walk
// goes.
TEST(SurpenReportFile, OneOfTheFilesReadIsRefusedAndLeftAsItIs) {
  testing_support::TempDir root;
  fs::create_directory(root.File("sub"));
  fs::create_directory(root.File("elsewhere"));
  const std::string pe = PeImage();
  const std::string top = root.Write("v1.dll", pe);
  const std::string below = root.Write("sub/v2.dll", pe);
  const std::string linked = root.Write("elsewhere/v3.dll", pe);
  fs::create_directory_symlink("../elsewhere", root.File("sub/link"));
  struct Case {
    const char* name;
    std::vector<std::string> parameters;
  };
  const std::string& dir = root.Path();
  const Case cases[] = {
      {"single file, other letter case", {top, "/w" + dir + "/V1.DLL"}},
      {"single file, OS/2 spelling", {top, "/w" + Os2PathFromHost(top)}},
      {"the pattern's directory", {dir + "/*.dll", "/w" + top}},
      {"a sub-directory the walk goes through", {dir + "/*.dll", "/s", "/w" + below}},
      {"a directory the walk reaches through a link", {dir + "/*.dll", "/s", "/w" + linked}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const pefind_test::SurpenResult result = RunSurpen(test.parameters);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("is one of the files to be read"), std::string::npos)
        << result.errors;
    EXPECT_EQ(pefind_test::ReportLines(result), Lines{});
    for (const std::string& file : {top, below, linked}) {
      EXPECT_EQ(fs::file_size(file), pe.size()) << file;
    }
  }
  // Without /s the sub-directories are not read: a report file there is written as always.
  const pefind_test::SurpenResult result = RunSurpen({dir + "/*.dll", "/n", "/w" + below});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(pefind_test::LinesOf(root.Read("sub/v2.dll")), (Lines{top, "", "1 file(s) found"}));
}

// A pipe is no PE file, answered at once instead of waiting for a writer; a pipe named as report
// file that has no reader is left out instead of waited for.
TEST(SurpenSpecialFiles, PipesAreAnsweredAtOnce) {
  testing_support::TempDir root;
  const std::string pipe = root.File("PIPE.DLL");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string pe = root.Write("WIN.DLL", PeImage());
  for (const std::string& name : {pipe, std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Report({name}), Lines{name + " is not a PE file!"});
  }
  EXPECT_EQ(Report({root.File("*.DLL")}), (Lines{pe, "", "1 file(s) found"}));
  EXPECT_EQ(Report({pe, "/w" + pipe}), Lines{pe + " is a PE file."});
}

// Control bytes in a found file's name are written as \xHH: one line per file, nothing that
// drives the terminal.
TEST(SurpenNames, ControlBytesOfFoundNamesAreWrittenAsHexEscapes) {
  testing_support::TempDir root;
  root.Write("new\nline.dll", PeImage());
  root.Write("\x1B[2Jclear.dll", PeImage());
  EXPECT_EQ(Report({root.File("*.dll")}),
            (Lines{root.File("\\x1B[2Jclear.dll"), root.File("new\\x0Aline.dll"), "",
                   "2 file(s) found"}));
}

}  // namespace
