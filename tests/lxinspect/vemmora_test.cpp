// Vemmora's comparison: header differences, needed modules and exported names that only one
// module has, and which file is named when a file cannot be used.
#include <gtest/gtest.h>

#include "lxinspect/vemmora.h"
#include "platform/os2/os2ext.h"
#include "tests/lxinspect/test_support.h"

namespace {

using lxtest::LxImageSpec;
using lxtest::ReportLines;
using Lines = std::vector<std::string>;

// Runs the comparison in this process; the report is read from the captured screen.
lxtest::ProgramResult Vemmora(const std::vector<std::string>& parameters) {
  return lxtest::RunInProcess(lxinspect::RunVemmora, parameters);
}

// Every test starts from this module and changes only the fields it is about, so any difference in
// the report comes from that field.
LxImageSpec BaseSpec() {
  LxImageSpec spec;
  spec.moduleFlags = 0x40008014;
  spec.importModules = {"DOSCALLS", "PMWIN"};
  spec.residentNames = {{"BASE", 0}, {"Open", 1}, {"Close", 2}};
  spec.nonResidentNames = {{"Base module", 0}, {"Read", 3}, {"Write", 4}};
  return spec;
}

// Each test gets its own temporary directory; Write builds the LX image and returns the path it
// was written to.
class VemmoraTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const LxImageSpec& spec) {
    return directory_.Write(name, lxtest::BuildLxImage(spec));
  }

  lxtest::TempDirectory directory_;
};

// With no options every section appears; comparing a file with itself gives the flags once, with
// no file name, and "Same" lines for the needed modules and both export tables.
TEST_F(VemmoraTest, ModuleComparedWithItselfIsTheSameThroughout) {
  const std::string path = Write("BASE.DLL", BaseSpec());
  EXPECT_EQ(ReportLines(Vemmora({path, path}).screen),
            (Lines{"Type: DLL", "Module requires:", " Per-Process Initialization",
                   " Per-Process Termination ", "Module has:", " No Internal Fixups ", "",
                   "Same DLL's", "", "Exported functions:", "-Same resident functions",
                   "-Same non-resident functions"}));
}

TEST_F(VemmoraTest, HeaderSectionNamesWhatOnlyOneModuleHas) {
  struct Case {
    const char* name;
    std::uint32_t first;
    std::uint32_t second;
    Lines expected;  // $1 and $2 stand for the file names, which may themselves hold "F1" or "F2"
  };
  // Only moduleFlags differ between the two files. Lines that name one file are marked with $1 or
  // $2; lines common to both carry no file name.
  const Case cases[] = {
      {"types differ", 0x00008000, 0x00000000, {"Type: ", " $1:DLL", " $2:Executable"}},
      {"unknown type on one side",
       0x00010000,
       0x00020000,
       {"Type: ", " $1:", " $2:Physical Device Driver"}},
      {"one flag each",
       0x00008004,
       0x40008000,
       {"Type: DLL", "Module requires:", " $1: Per-Process Initialization",
        " $2: Per-Process Termination "}},
      {"shared and one-sided flags",
       0x40008034,
       0x40008010,
       {"Type: DLL", "Module requires:", " $1: Per-Process Initialization",
        " Per-Process Termination ", "Module has:", " No Internal Fixups ",
        " $1: No External Fixups"}},
      {"only the first has fixup flags",
       0x00008030,
       0x00008000,
       {"Type: DLL", "$1 has:", " No Internal Fixups ", " No External Fixups"}},
      {"only the second has requirements",
       0x00008000,
       0x40008004,
       {"Type: DLL", "$2 requires:", " Per-Process Initialization", " Per-Process Termination "}},
  };
  // F1.DLL and F2.DLL are overwritten in each case, so each case compares freshly written files.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LxImageSpec first = BaseSpec();
    first.moduleFlags = test.first;
    LxImageSpec second = BaseSpec();
    second.moduleFlags = test.second;
    const std::string firstPath = Write("F1.DLL", first);
    const std::string secondPath = Write("F2.DLL", second);
    Lines expected;
    for (std::string line : test.expected) {
      // Each line holds at most one of each mark; replace swaps the two mark characters for the
      // full path.
      for (const auto& [mark, path] : {std::pair{"$1", firstPath}, std::pair{"$2", secondPath}}) {
        if (const auto at = line.find(mark); at != std::string::npos) line.replace(at, 2, path);
      }
      expected.push_back(line);
    }
    // The header section ends with an empty line, which is not listed in the cases.
    expected.push_back("");
    // /ni and /ne drop the needed-module and export sections, leaving only the header.
    EXPECT_EQ(ReportLines(Vemmora({firstPath, secondPath, "/ni", "/ne"}).screen), expected);
  }
}

TEST_F(VemmoraTest, NeededModulesDifferingOnlyInCaseAreTheSame) {
  LxImageSpec first = BaseSpec();
  // "doscalls" cancels "DOSCALLS" and the first "PMWIN" cancels "pmwin", ignoring case; "Old" and
  // the second "PMWIN" are left on the first side, and "NEW" and "ANSI" on the second.
  first.importModules = {"doscalls", "PMWIN", "Old", "PMWIN"};
  LxImageSpec second = BaseSpec();
  second.importModules = {"NEW", "pmwin", "DOSCALLS", "ANSI"};
  const std::string firstPath = Write("F1.DLL", first);
  const std::string secondPath = Write("F2.DLL", second);
  // The second PMWIN of the first module has no partner left.
  EXPECT_EQ(ReportLines(Vemmora({firstPath, secondPath, "/nh", "/ne", "/np"}).screen),
            (Lines{"Needed DLL's:", "-Only " + firstPath + ":", " Old", " PMWIN",
                   "-Only " + secondPath + ":", " NEW", " ANSI", ""}));
  // /sn reorders each side by upper-cased name: NEW, ANSI becomes ANSI, NEW, while OLD already
  // sorts before PMWIN.
  EXPECT_EQ(ReportLines(Vemmora({firstPath, secondPath, "/nh", "/ne", "/np", "/sn"}).screen),
            (Lines{"Needed DLL's:", "-Only " + firstPath + ":", " Old", " PMWIN",
                   "-Only " + secondPath + ":", " ANSI", " NEW", ""}));
}

TEST_F(VemmoraTest, NeededModuleLinesResolveThroughTheLoader) {
  // A second directory serves as the library path, holding only THERE.DLL.
  lxtest::TempDirectory libraries;
  libraries.Write("THERE.DLL", lxtest::BuildLxImage(BaseSpec()));
  // LIBPATH is set only while this object lives, so the loader search sees the libraries directory
  // for this test alone.
  const lxtest::ScopedEnvironment libraryPath("LIBPATH", libraries.Path());
  LxImageSpec second = BaseSpec();
  second.importModules = {"DOSCALLS", "PMWIN", "THERE", "NOWHERE"};
  const std::string firstPath = Write("F1.DLL", BaseSpec());
  const std::string secondPath = Write("F2.DLL", second);
  // Without /np each leftover module is resolved: names are padded to nine columns ("THERE" plus
  // four spaces, "NOWHERE" plus two), followed by the OS/2 form of the file found, or "not found".
  EXPECT_EQ(ReportLines(Vemmora({firstPath, secondPath, "/nh", "/ne"}).screen),
            (Lines{"Needed DLL's:", "-Only " + secondPath + ":",
                   " THERE    " + Os2PathFromHost(libraries.Path() + "/THERE.DLL"),
                   " NOWHERE  not found", ""}));
}

// Exports must match in name and ordinal together: "Open" and "OPEN" differ in case, and "Seek" 5
// and 6 differ in ordinal, so both appear on both sides. BASE 0 and Close 2 cancel. Entry 0 of the
// non-resident table is listed as well when its text differs.
TEST_F(VemmoraTest, ExportsDifferingInCaseOrOrdinalAreListedOnBothSides) {
  LxImageSpec first = BaseSpec();
  first.residentNames = {{"BASE", 0}, {"Open", 1}, {"Close", 2}, {"Seek", 5}};
  first.nonResidentNames = {{"Base module", 0}, {"Read", 3}, {"Write", 4}};
  LxImageSpec second = BaseSpec();
  second.residentNames = {{"BASE", 0}, {"OPEN", 1}, {"Close", 2}, {"Seek", 6}, {"Added", 7}};
  second.nonResidentNames = {{"Base module 2", 0}, {"Read", 3}, {"Write", 4}};
  const std::string firstPath = Write("F1.DLL", first);
  const std::string secondPath = Write("F2.DLL", second);
  // /nh and /ni leave only the export section. In the /sn run below, index 7 is the first entry
  // under "Listing 3 function(s)" for the second file: ADDED sorts before OPEN and SEEK.
  EXPECT_EQ(ReportLines(Vemmora({firstPath, secondPath, "/nh", "/ni"}).screen),
            (Lines{"Exported functions:", "-Only resident in " + firstPath + ":",
                   " Listing 2 function(s)", "   1 Open", "   5 Seek",
                   "-Only resident in " + secondPath + ":", " Listing 3 function(s)", "   1 OPEN",
                   "   6 Seek", "   7 Added", "-Only non-resident in " + firstPath + ":",
                   " Listing 1 functions", "   0 Base module",
                   "-Only non-resident in " + secondPath + ":", " Listing 1 functions",
                   "   0 Base module 2"}));
  // Sorted by name, the remaining entries come in name order.
  EXPECT_EQ(ReportLines(Vemmora({firstPath, secondPath, "/nh", "/ni", "/sn"}).screen)[7],
            "   7 Added");
}

TEST_F(VemmoraTest, ModuleWithoutATableComparesAsEmpty) {
  LxImageSpec second = BaseSpec();
  // The second module gets no resident-name table and counts as having no resident exports.
  second.hasResidentTable = false;
  const std::string firstPath = Write("F1.DLL", BaseSpec());
  const std::string secondPath = Write("F2.DLL", second);
  // All three resident entries of the first module are left unmatched, and /so lists them by
  // ordinal 0, 1, 2; the non-resident tables still match.
  EXPECT_EQ(ReportLines(Vemmora({firstPath, secondPath, "/nh", "/ni", "/so"}).screen),
            (Lines{"Exported functions:", "-Only resident in " + firstPath + ":",
                   " Listing 3 function(s)", "   0 BASE", "   1 Open", "   2 Close",
                   "-Same non-resident functions"}));
}

TEST_F(VemmoraTest, NamesOnlyTheFirstFileThatCannotBeUsed) {
  const std::string good = Write("GOOD.DLL", BaseSpec());
  const std::string text = directory_.Write("TEXT.DLL", std::vector<std::uint8_t>{'t', 'x'});
  const std::string text2 = directory_.Write("TEXT2.DLL", std::vector<std::uint8_t>{'M', 'Z'});
  lxtest::LxImage notOs2Image = lxtest::BuildLxImage(BaseSpec());
  // Overwriting the operating-system field keeps the file an LX image but makes the reader refuse
  // it as OS/2.
  notOs2Image.PutU16(notOs2Image.headerOffset + lxtest::kOperatingSystemField, 3);
  const std::string notOs2 = directory_.Write("OTHER.DLL", notOs2Image);
  const std::string missing = directory_.Path() + "/MISSING.DLL";
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    std::string expected;
  };
  // The cases fix precedence. A missing file is named even when the other one is not LX. When both
  // are not LX, the first is named. "second not LX" names text2 even though notOs2 comes first, so
  // the LX check on both files runs before the OS/2 check.
  const Case cases[] = {
      {"first missing", missing, text, "Can't open " + missing + "!"},
      {"second missing", text, missing, "Can't open " + missing + "!"},
      {"both not LX", text, text2, text + " is not an OS/2 LX file!"},
      {"second not LX", notOs2, text2, text2 + " is not an OS/2 LX file!"},
      {"first not OS/2", notOs2, good, notOs2 + " is not a valid OS/2 executable!"},
      {"second not OS/2", good, notOs2, notOs2 + " is not a valid OS/2 executable!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each failing run still writes its title lines, then one message line on the screen.
    const auto result = Vemmora({test.first, test.second});
    EXPECT_EQ(ReportLines(result.screen), Lines{test.expected});
    // A file that cannot be used still ends the run with status 0.
    EXPECT_EQ(result.status, 0);
  }
}

TEST_F(VemmoraTest, ReportFileStartsWithTheCompareLine) {
  const std::string first = Write("F1.DLL", BaseSpec());
  const std::string report = directory_.Path() + "/CMP.TXT";
  // The report path follows /w with no space in the same parameter.
  const auto result = Vemmora({first, first, "/w" + report});
  // The report file starts with one Compare line, then repeats the screen report without its title
  // lines.
  Lines expected{"Compare " + first + " with " + first};
  const Lines screen = ReportLines(result.screen);
  expected.insert(expected.end(), screen.begin(), screen.end());
  EXPECT_EQ(lxtest::Lines(lxtest::ReadFile(report)), expected);
}

}  // namespace
