// Surpen's answers for one file and for a pattern in one directory, its count line, and where
// its lines go.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os2/doscalls.h"
#include "tests/pefind/images.h"
#include "tests/pefind/surpen_harness.h"
#include "tests/support/temp_dir.h"

namespace {

using pefind_test::Lines;
using pefind_test::PeImage;
using pefind_test::Report;
using pefind_test::RunSurpen;
using pefind_test::StubPointingAt;

// A directory with one of each kind of file Surpen must tell apart.
class SurpenDirectory : public testing::Test {
 protected:
  // Each file written here is a separate case for Surpen. WIN.DLL is a full PE image. BARE.EXE
  // begins with the PE signature and has no MZ stub, yet it still counts as PE. OS2.DLL and
  // WIN16.EXE have stubs that point at other signatures. SHORT.EXE is only two bytes and EMPTY.DLL
  // is empty.
  void SetUp() override {
    directory_.Write("WIN.DLL", PeImage());
    // The (pointer, 4) constructor keeps the two NUL bytes; built from the literal alone, the
    // string would end at the first NUL and hold only "PE".
    directory_.Write("BARE.EXE", std::string("PE\0\0", 4) + "no stub");
    directory_.Write("OS2.DLL", StubPointingAt("LX"));
    directory_.Write("WIN16.EXE", StubPointingAt("NE"));
    directory_.Write("SHORT.EXE", "MZ");
    directory_.Write("EMPTY.DLL", "");
    // A directory with a DLL name checks that neither the pattern nor the single-file answer takes
    // a directory for a PE file.
    std::filesystem::create_directory(directory_.File("FOLDER.DLL"));
  }

  std::string Path(const std::string& name) const { return directory_.File(name); }

  testing_support::TempDir directory_;
};

TEST_F(SurpenDirectory, SingleFileAnswers) {
  struct Case {
    std::string name;
    bool isPe;
  };
  // MISSING.DLL is never written, so a file that does not exist gets the plain "not a PE file"
  // answer and no error line.
  const Case cases[] = {
      {"WIN.DLL", true},    {"BARE.EXE", true},   {"OS2.DLL", false},    {"WIN16.EXE", false},
      {"SHORT.EXE", false}, {"EMPTY.DLL", false}, {"FOLDER.DLL", false}, {"MISSING.DLL", false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string path = Path(test.name);
    // The two answers end differently: "." for a PE file, "!" for anything else.
    const std::string answer = path + (test.isPe ? " is a PE file." : " is not a PE file!");
    EXPECT_EQ(Report({path}), Lines{answer});
    // /s means nothing for a single file.
    EXPECT_EQ(Report({path, "/s"}), Lines{answer});
  }
}

TEST_F(SurpenDirectory, PatternListsThePeFilesAndCountsThem) {
  const std::string directory = directory_.Path() + "/";
  // Whole line lists are compared, so order counts: BARE.EXE before WIN.DLL. Neither pattern here
  // takes OS2, WIN16, SHORT, EMPTY or FOLDER. The lower-case "*.dll" on the next line still
  // matches WIN.DLL.
  EXPECT_EQ(Report({directory + "*"}),
            (Lines{directory + "BARE.EXE", directory + "WIN.DLL", "", "2 file(s) found"}));
  EXPECT_EQ(Report({directory + "*.dll"}), (Lines{directory + "WIN.DLL", "", "1 file(s) found"}));
  // Nothing found: no empty line before the count.
  EXPECT_EQ(Report({directory + "OS2.*"}), Lines{"0 file(s) found"});
  EXPECT_EQ(Report({directory + "NOTHING*"}), Lines{"0 file(s) found"});
  // A pattern under a directory that does not exist ends the same way as one that matches nothing.
  EXPECT_EQ(Report({directory_.Path() + "/MISSING/*"}), Lines{"0 file(s) found"});
}

TEST_F(SurpenDirectory, PatternTakesReadOnlyButNotHiddenOrSystemFiles) {
  directory_.Write("HIDDEN.DLL", PeImage());
  directory_.Write("SYSTEM.DLL", PeImage());
  directory_.Write("LOCKED.DLL", PeImage());
  pefind_test::SetAttributes(Path("HIDDEN.DLL"), FILE_HIDDEN);
  pefind_test::SetAttributes(Path("SYSTEM.DLL"), FILE_SYSTEM);
  // Only the hidden and system files drop out of the pattern; read-only plus archived is still
  // listed, ahead of WIN.DLL.
  pefind_test::SetAttributes(Path("LOCKED.DLL"), FILE_READONLY | FILE_ARCHIVED);
  const std::string directory = directory_.Path() + "/";
  EXPECT_EQ(Report({directory + "*.DLL"}),
            (Lines{directory + "LOCKED.DLL", directory + "WIN.DLL", "", "2 file(s) found"}));
  // A hidden file named on its own is still read.
  EXPECT_EQ(Report({Path("HIDDEN.DLL")}), Lines{Path("HIDDEN.DLL") + " is a PE file."});
}

TEST_F(SurpenDirectory, PatternInTheCurrentDirectoryListsBareNames) {
  // The pattern has no directory part, so the listed names have none either.
  const pefind_test::ScopedWorkingDirectory here(directory_.Path());
  EXPECT_EQ(Report({"*.EXE"}), (Lines{"BARE.EXE", "", "1 file(s) found"}));
}

TEST_F(SurpenDirectory, ReportFileGetsTheLinesWithoutTheTitle) {
  const pefind_test::ScopedWorkingDirectory here(directory_.Path());
  const Lines expected{"WIN.DLL", "", "1 file(s) found"};

  // The screen goes through ReportLines while the file is read with LinesOf alone, so the file
  // holds only the listing and the count.
  pefind_test::SurpenResult both = RunSurpen({"WIN.*", "/wBOTH.TXT"});
  EXPECT_EQ(pefind_test::ReportLines(both), expected);
  EXPECT_EQ(pefind_test::LinesOf(directory_.Read("BOTH.TXT")), expected);

  pefind_test::SurpenResult fileOnly = RunSurpen({"WIN.*", "/n", "/wFILE.TXT"});
  EXPECT_EQ(fileOnly.screen, "");
  EXPECT_EQ(pefind_test::LinesOf(directory_.Read("FILE.TXT")), expected);

  // /n and /w act the same in either order. The file gets the exact answer with one trailing
  // newline.
  pefind_test::SurpenResult single = RunSurpen({"OS2.DLL", "/wONE.TXT", "/n"});
  EXPECT_EQ(single.screen, "");
  EXPECT_EQ(directory_.Read("ONE.TXT"), "OS2.DLL is not a PE file!\n");
}

TEST(Surpen, HelpAndTitle) {
  const Lines help{"Syntax: Surpen FileName [Options]",
                   "Options:", " /wFile  write screen to this file", " /s      scan sub-dirs",
                   " /n      no screen output"};
  struct Case {
    const char* name;
    std::vector<std::string> parameters;
    bool title;
  };
  const Case cases[] = {
      {"no parameter", {}, true},
      {"/? alone", {"/?"}, true},
      {"/h alone", {"/h"}, true},
      {"/H after a name", {"X.DLL", "/s", "/H", "/wNEVER.TXT"}, true},
      {"/n then /?: help without the title", {"X.DLL", "/n", "/?"}, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const pefind_test::SurpenResult result = RunSurpen(test.parameters);
    EXPECT_EQ(result.status, 0);
    if (test.title) {
      EXPECT_EQ(pefind_test::ReportLines(result), help);
    } else {
      EXPECT_EQ(pefind_test::LinesOf(result.screen), help);
    }
  }
  EXPECT_FALSE(std::filesystem::exists("NEVER.TXT"));
}

TEST(Surpen, OptionsOfOtherProgramsAreUnknown) {
  testing_support::TempDir directory;
  const std::string file = directory.Write("A.DLL", PeImage());
  // /e is unknown, /S is taken as /s, and a second file name is refused. The unknown lines come
  // before the answer.
  EXPECT_EQ(Report({file, "/e", "/S", "B.DLL"}),
            (Lines{"Unknown parameter /e", "Unknown parameter B.DLL", file + " is a PE file."}));
}

TEST(Surpen, WithNoOutputAtAllNothingHappens) {
  testing_support::TempDir directory;
  const std::string file = directory.Write("A.DLL", PeImage());
  // With /n and no /w the run still succeeds, printing nothing and reporting no error.
  const pefind_test::SurpenResult result = RunSurpen({file, "/n"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "");
}

}  // namespace
