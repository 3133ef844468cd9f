// Olventra's report: header words, needed modules with and without their paths, exported names
// in every order, single and pattern mode, and the report file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "lxinspect/olventra.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "tests/lxinspect/test_support.h"

namespace {

using lxtest::LxImageSpec;
using lxtest::ReportLines;
using Lines = std::vector<std::string>;

// Runs the program's entry function in the test process and captures its screen output and status.
lxtest::ProgramResult Olventra(const std::vector<std::string>& parameters) {
  return lxtest::RunInProcess(lxinspect::RunOlventra, parameters);
}

// The needed modules include DOSCALLS and doscalls, which differ only in case, and the resident
// names include Alpha and ALPHA and a name starting with '_'. Ordinals are out of order, so each
// sort mode gives a different, checkable order.
LxImageSpec SampleSpec() {
  LxImageSpec spec;
  spec.moduleFlags = 0x00008000;
  spec.importModules = {"PMWIN", "DOSCALLS", "ANSICALL", "doscalls"};
  spec.residentNames = {{"SAMPLE", 0}, {"zeta", 3}, {"_start", 1}, {"Alpha", 0x1F}, {"ALPHA", 2}};
  spec.nonResidentNames = {{"Sample DLL 1.0", 0}, {"Beta", 0x1000}, {"gamma", 3}};
  return spec;
}

class OlventraTest : public ::testing::Test {
 protected:
  std::string WriteSample(const std::string& name = "SAMPLE.DLL") {
    return directory_.Write(name, lxtest::BuildLxImage(SampleSpec()));
  }

  lxtest::TempDirectory directory_;
};

// Each flag value is paired with the exact lines it must produce. "/ni" keeps the needed-module
// section out, so only the header part is compared. Every case rewrites FLAGS.DLL under the same
// name.
TEST_F(OlventraTest, WritesTheTypeAndFlagGroupsOfTheHeader) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    Lines expected;
  };
  const Case cases[] = {
      {"plain executable", 0x00000000, {"Type: Executable", ""}},
      {"initialisation only",
       0x00008004,
       {"Type: DLL", "Module requires:", " Per-Process Initialization", ""}},
      {"termination only",
       0x40018000,
       {"Type: Protected-Memory DLL", "Module requires:", " Per-Process Termination ", ""}},
      {"every flag",
       0x40020034,
       {"Type: Physical Device Driver", "Module requires:", " Per-Process Initialization",
        " Per-Process Termination ", "Module has:", " No Internal Fixups ", " No External Fixups",
        ""}},
      {"external fixups only",
       0x00028020,
       {"Type: Virtual Device Driver", "Module has:", " No External Fixups", ""}},
      // A type without a word leaves "Type: " alone on its line.
      {"unknown type", 0x00030010, {"Type: ", "Module has:", " No Internal Fixups ", ""}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LxImageSpec spec = SampleSpec();
    spec.moduleFlags = test.flags;
    const std::string path = directory_.Write("FLAGS.DLL", lxtest::BuildLxImage(spec));
    const auto result = Olventra({path, "/ni"});
    EXPECT_EQ(ReportLines(result.screen), test.expected);
  }
}

// "/nh" drops the header part and "/np" prints names without looking for paths. In name order,
// letters compare as upper case: ANSICALL, DOSCALLS, PMWIN. DOSCALLS and doscalls tie there and
// keep their table order.
TEST_F(OlventraTest, ListsNeededModulesInTableOrderOrByName) {
  const std::string path = WriteSample();
  const Lines tableOrder{"Needed DLL's:", " PMWIN", " DOSCALLS", " ANSICALL", " doscalls", ""};
  EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/np"}).screen), tableOrder);
  // Ordered by ordinal, needed modules (all ordinal 0) keep their table order.
  EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/np", "/so"}).screen), tableOrder);
  EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/np", "/sn"}).screen),
            (Lines{"Needed DLL's:", " ANSICALL", " DOSCALLS", " doscalls", " PMWIN", ""}));
}

// Even with no import table at all, the heading and its closing empty line are written.
TEST_F(OlventraTest, ModuleWithoutNeededModulesStillHasItsSection) {
  LxImageSpec spec = SampleSpec();
  spec.importModules.clear();
  spec.hasImportTable = false;
  const std::string path = directory_.Write("ALONE.DLL", lxtest::BuildLxImage(spec));
  EXPECT_EQ(ReportLines(Olventra({path, "/nh"}).screen), (Lines{"Needed DLL's:", ""}));
}

// The scoped LIBPATH points the lookup at the temporary directory only for this test. Names are
// padded to eight columns plus a space, so " VIO" gets five more spaces. LONGERNAME9 is longer and
// gets one space, and the empty name becomes ten spaces before "not found".
TEST_F(OlventraTest, ResolvesNeededModulesThroughTheLoader) {
  lxtest::TempDirectory libraries;
  // Real OS/2 modules are found as data, without running anything.
  const std::string found = libraries.Write("FOUNDMOD.DLL", lxtest::BuildLxImage(SampleSpec()));
  const std::string shortName = libraries.Write("VIO.DLL", lxtest::BuildLxImage(SampleSpec()));
  const std::string longName =
      libraries.Write("LONGERNAME9.DLL", lxtest::BuildLxImage(SampleSpec()));
  const lxtest::ScopedEnvironment libraryPath("LIBPATH", libraries.Path());
  LxImageSpec spec = SampleSpec();
  spec.importModules = {"FOUNDMOD", "VIO", "MISSING", "LONGERNAME9", ""};
  const std::string path = directory_.Write("NEEDS.DLL", lxtest::BuildLxImage(spec));

  EXPECT_EQ(ReportLines(Olventra({path, "/nh"}).screen),
            (Lines{"Needed DLL's:", " FOUNDMOD " + Os2PathFromHost(found),
                   " VIO      " + Os2PathFromHost(shortName), " MISSING  not found",
                   " LONGERNAME9 " + Os2PathFromHost(longName), "          not found", ""}));
  // Each module was freed again after the check.
  HMODULE module = NULLHANDLE;
  // A failing handle query shows the module is no longer loaded after Olventra ran.
  EXPECT_NE(DosQueryModuleHandle("FOUNDMOD", &module), NO_ERROR);
  // With /np nothing is looked for: names only.
  EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/np"}).screen),
            (Lines{"Needed DLL's:", " FOUNDMOD", " VIO", " MISSING", " LONGERNAME9", " ", ""}));
}

// The file exists on LIBPATH, yet a needed module named by a host path, an OS/2 path, a relative
// path or a name with an extension must each be reported as not found.
TEST_F(OlventraTest, NeverLoadsAFileThatANeededModuleNameSpellsOut) {
  lxtest::TempDirectory libraries;
  const std::string file = libraries.Write("PATHMOD.DLL", lxtest::BuildLxImage(SampleSpec()));
  const lxtest::ScopedEnvironment libraryPath("LIBPATH", libraries.Path());
  struct Case {
    const char* name;
    std::string neededModule;
  };
  const Case cases[] = {
      {"host path", file},
      {"OS/2 path", Os2PathFromHost(file)},
      {"relative path", std::filesystem::relative(file).string()},
      {"file name with extension", "PATHMOD.DLL"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LxImageSpec spec = SampleSpec();
    spec.importModules = {test.neededModule};
    const std::string path = directory_.Write("NEEDS.DLL", lxtest::BuildLxImage(spec));
    EXPECT_EQ(ReportLines(Olventra({path, "/nh"}).screen),
              (Lines{"Needed DLL's:", " " + test.neededModule + " not found", ""}));
  }
}

// The module is loaded before Olventra runs and named in lower case in the import table.
TEST_F(OlventraTest, ResolvesAModuleAlreadyLoadedWithoutLosingIt) {
  lxtest::TempDirectory libraries;
  const std::string loaded = libraries.Write("ALREADY.DLL", lxtest::BuildLxImage(SampleSpec()));
  HMODULE module = NULLHANDLE;
  char failed[CCHMAXPATH] = {};
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, loaded.c_str(), &module), NO_ERROR);
  LxImageSpec spec = SampleSpec();
  spec.importModules = {"already"};
  const std::string path = directory_.Write("USER.DLL", lxtest::BuildLxImage(spec));
  // Not on LIBPATH: only the loaded module can answer.
  EXPECT_EQ(ReportLines(Olventra({path, "/nh"}).screen),
            (Lines{"Needed DLL's:", " already  " + Os2PathFromHost(loaded), ""}));
  // The same handle is still valid after the run, so Olventra's lookup left the test's own load of
  // the module in place. The test then frees that load itself.
  HMODULE stillLoaded = NULLHANDLE;
  EXPECT_EQ(DosQueryModuleHandle("ALREADY", &stillLoaded), NO_ERROR);
  EXPECT_EQ(stillLoaded, module);
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
}

// Ordinals are printed in hex, right-aligned in four columns ("  1F", "1000"). Each table is
// sorted on its own and ends with its own count line. By name, letters compare as upper case, so
// _start ('_' is above 'Z') comes last, and Alpha stays ahead of ALPHA, as in the table.
TEST_F(OlventraTest, ListsExportedNamesInEachOrderWithTablesSortedApart) {
  const std::string path = WriteSample();
  const Lines unsorted{
      "Exported functions:",   "-Resident:",          "   0 SAMPLE", "   3 zeta",
      "   1 _start",           "  1F Alpha",          "   2 ALPHA",  " =5 function(s) listed",
      "-Non-Resident:",        "   0 Sample DLL 1.0", "1000 Beta",   "   3 gamma",
      " =3 function(s) listed"};
  EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/ni", "/e"}).screen), unsorted);
  EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/ni", "/e", "/sn"}).screen),
            (Lines{"Exported functions:", "-Resident:", "  1F Alpha", "   2 ALPHA", "   0 SAMPLE",
                   "   3 zeta", "   1 _start", " =5 function(s) listed", "-Non-Resident:",
                   "1000 Beta", "   3 gamma", "   0 Sample DLL 1.0", " =3 function(s) listed"}));
  EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/ni", "/e", "/so"}).screen),
            (Lines{"Exported functions:", "-Resident:", "   0 SAMPLE", "   1 _start", "   2 ALPHA",
                   "   3 zeta", "  1F Alpha", " =5 function(s) listed", "-Non-Resident:",
                   "   0 Sample DLL 1.0", "   3 gamma", "1000 Beta", " =3 function(s) listed"}));
}

// A table that the spec marks as absent gets offset 0 and no section. The names given to an absent
// resident table never appear in the output, and with neither table only the heading is left.
TEST_F(OlventraTest, ShowsOnlyTheTablesTheModuleHas) {
  struct Case {
    const char* name;
    bool resident;
    bool nonResident;
    std::vector<lxtest::ExportName> residentNames;
    Lines expected;
  };
  const Case cases[] = {
      {"no resident table",
       false,
       true,
       {{"X", 0}},
       {"Exported functions:", "-Non-Resident:", "   0 Sample DLL 1.0", "1000 Beta", "   3 gamma",
        " =3 function(s) listed"}},
      {"only the module name",
       true,
       false,
       {{"ONLY", 0}},
       {"Exported functions:", "-Resident:", "   0 ONLY", " =1 function(s) listed"}},
      {"no tables", false, false, {}, {"Exported functions:"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LxImageSpec spec = SampleSpec();
    spec.hasResidentTable = test.resident;
    spec.hasNonResidentTable = test.nonResident;
    spec.residentNames = test.residentNames;
    const std::string path = directory_.Write("TABLES.DLL", lxtest::BuildLxImage(spec));
    EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/ni", "/e"}).screen), test.expected);
  }
}

// Without "/e" there is no export section, so the last needed module and its empty line end the
// report.
TEST_F(OlventraTest, WithoutExportsTheReportEndsAfterTheNeededModules) {
  const auto lines = ReportLines(Olventra({WriteSample(), "/np"}).screen);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " doscalls");
  EXPECT_EQ(lines.back(), "");
}

// The six inputs are a two-byte text file, an empty file, two LX images with a patched operating
// system field or flags, a missing path and a directory. Each gives exactly one message line, and
// the status stays 0 in every case.
TEST_F(OlventraTest, RejectsFilesThatAreNoUsableModules) {
  lxtest::LxImage notOs2 = lxtest::BuildLxImage(SampleSpec());
  notOs2.PutU16(notOs2.headerOffset + lxtest::kOperatingSystemField, 2);
  lxtest::LxImage unloadable = lxtest::BuildLxImage(SampleSpec());
  unloadable.PutHeaderU32(lxtest::kModuleFlagsField, 0x0000A000);
  const std::string text = directory_.Write("TEXT.DLL", std::vector<std::uint8_t>{'h', 'i'});
  const std::string empty = directory_.Write("EMPTY.DLL", std::vector<std::uint8_t>{});
  const std::string other = directory_.Write("OS2.DLL", notOs2);
  const std::string bad = directory_.Write("BAD.DLL", unloadable);
  const std::string missing = directory_.Path() + "/MISSING.DLL";
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {text, text + " is not an OS/2 LX file!"},
      {empty, empty + " is not an OS/2 LX file!"},
      {other, other + " is not a valid OS/2 executable!"},
      {bad, bad + " is not a valid OS/2 executable!"},
      {missing, "Can't open " + missing + "!"},
      {directory_.Path(), "Can't open " + directory_.Path() + "!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    const auto result = Olventra({test.path, "/e"});
    EXPECT_EQ(ReportLines(result.screen), Lines{test.expected});
    EXPECT_EQ(result.status, 0);
  }
}

// In single mode the "File=" line goes only to the report file. The rest of the file matches the
// screen line for line.
TEST_F(OlventraTest, SingleModeWritesFileLineToTheReportFileOnly) {
  const std::string path = WriteSample();
  const std::string report = directory_.Path() + "/REPORT.TXT";
  const auto result = Olventra({path, "/np", "/w" + report});
  const Lines screen = ReportLines(result.screen);
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.front(), "Type: DLL");
  Lines expectedFile{"File=" + path};
  expectedFile.insert(expectedFile.end(), screen.begin(), screen.end());
  EXPECT_EQ(lxtest::Lines(lxtest::ReadFile(report)), expectedFile);
}

// "/n" turns the screen off completely. The check for "nothing" looks in the working directory,
// where the replaced "/w" would have written.
TEST_F(OlventraTest, ScreenOffWritesOnlyTheReportFile) {
  const std::string path = WriteSample();
  const std::string report = directory_.Path() + "/QUIET.TXT";
  const auto result = Olventra({path, "/n", "/np", "/wnothing", "/w" + report});
  EXPECT_EQ(result.screen, "");
  const Lines lines = lxtest::Lines(lxtest::ReadFile(report));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "File=" + path);
  EXPECT_EQ(lines[1], "Type: DLL");
  // The second /w replaced the first.
  EXPECT_FALSE(std::filesystem::exists("nothing"));
}

// Gives a file OS/2 attributes (hidden, system, read-only) through the platform.
bool SetAttributes(const std::string& path, ULONG attributes) {
  // Reads the current standard information first so that only the attribute word changes and the
  // other fields are written back unchanged.
  FILESTATUS3 status{};
  if (DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
    return false;
  }
  status.attrFile = attributes;
  return DosSetPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status, 0) == NO_ERROR;
}

// Hidden and system files, the directory D.DLL and the non-matching C.TXT must not be reported,
// while the read-only file is. B.DLL matches but is not LX, so it gets the error line instead of a
// report. The test skips where the platform cannot set the attributes.
TEST_F(OlventraTest, PatternModeReportsEveryOrdinaryFileThatMatches) {
  lxtest::TempDirectory matches;
  const lxtest::LxImage module = lxtest::BuildLxImage(SampleSpec());
  const std::string first = matches.Write("A.DLL", module);
  const std::string second = matches.Write("B.DLL", std::vector<std::uint8_t>{'M', 'Z'});
  const std::string readOnly = matches.Write("R.DLL", module);
  const std::string hidden = matches.Write("H.DLL", module);
  const std::string system = matches.Write("S.DLL", module);
  matches.Write("C.TXT", std::vector<std::uint8_t>{'x'});
  std::filesystem::create_directory(matches.Path() + "/D.DLL");
  if (!SetAttributes(readOnly, FILE_READONLY) || !SetAttributes(hidden, FILE_HIDDEN) ||
      !SetAttributes(system, FILE_SYSTEM)) {
    GTEST_SKIP() << "file attributes cannot be set here";
  }
  const std::string report = directory_.Path() + "/PATTERN.TXT";
  const auto result = Olventra({matches.Path() + "/*.DLL", "/nh", "/np", "/w" + report});
  const Lines lines = ReportLines(result.screen);

  // Each found name is put behind the pattern's directory part; the search decides the order.
  const std::map<std::string, Lines> reports{
      {first, {" PMWIN", " DOSCALLS", " ANSICALL", " doscalls", ""}},
      {readOnly, {" PMWIN", " DOSCALLS", " ANSICALL", " doscalls", ""}},
      {second, {}}};
  // Builds the expected lines in whatever order the search returned the files. An empty line
  // separates file blocks, and each path selects its known report body.
  Lines expected;
  std::set<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind("File=", 0) != 0) continue;
    const std::string path = line.substr(5);
    found.insert(path);
    if (!expected.empty()) expected.push_back("");
    expected.push_back(line);
    if (path == second) {
      expected.push_back(second + " is not an OS/2 LX file!");
    } else {
      expected.push_back("Needed DLL's:");
      const auto known = reports.find(path);
      if (known != reports.end()) {
        expected.insert(expected.end(), known->second.begin(), known->second.end());
      }
    }
  }
  // The set checks which files were found independently of the order they were found in.
  EXPECT_EQ(found, (std::set<std::string>{first, second, readOnly}));
  EXPECT_EQ(lines, expected);
  // The same lines, "File=" included, go to the report file.
  EXPECT_EQ(lxtest::Lines(lxtest::ReadFile(report)), expected);
}

// A pattern with no match leaves no report lines and no error, and the status is still 0.
TEST_F(OlventraTest, PatternThatMatchesNothingWritesOnlyTheTitle) {
  const auto result = Olventra({directory_.Path() + "/*.NONE", "/e"});
  EXPECT_EQ(ReportLines(result.screen), Lines{});
  EXPECT_EQ(result.status, 0);
}

}  // namespace
