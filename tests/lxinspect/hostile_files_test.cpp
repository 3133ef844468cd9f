// Olventra and Vemmora on files made to harm them: a report file that is one of the inputs, pipes
// and devices named as modules, counts and sizes no module has, tables cut off before intact
// ones, and names that hold nothing, a NUL or control bytes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "lxinspect/module_file.h"
#include "lxinspect/name_tables.h"
#include "lxinspect/olventra.h"
#include "lxinspect/vemmora.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "tests/lxinspect/test_support.h"

namespace {

namespace fs = std::filesystem;
using lxtest::LxImage;
using lxtest::LxImageSpec;
using lxtest::ReportLines;
using Lines = std::vector<std::string>;

lxtest::ProgramResult Olventra(const std::vector<std::string>& parameters) {
  return lxtest::RunInProcess(lxinspect::RunOlventra, parameters);
}

lxtest::ProgramResult Vemmora(const std::vector<std::string>& parameters) {
  return lxtest::RunInProcess(lxinspect::RunVemmora, parameters);
}

LxImageSpec SmallSpec() {
  LxImageSpec spec;
  spec.importModules = {"MODA", "MODB"};
  spec.residentNames = {{"SMALL", 0}, {"Entry", 1}};
  spec.nonResidentNames = {{"Small DLL", 0}, {"Other", 2}};
  return spec;
}

// The host path of the platform's library that stands for the named system module.
std::string PlatformLibrary(const std::string& file) {
  std::unique_ptr<char, decltype(&free)> full(
      realpath((std::string(QUORVEX_BIN_DIR) + "/" + file).c_str(), nullptr), &free);
  return full != nullptr ? std::string(full.get()) : std::string();
}

class HostileFiles : public ::testing::Test {
 protected:
  lxtest::TempDirectory directory_;
};

// The report file is refused before anything is created or emptied when it is one of the files
// the run reads, under any spelling or link.
TEST_F(HostileFiles, AReportFileThatIsAnInputIsRefusedAndLeftAsItIs) {
  const LxImage image = lxtest::BuildLxImage(SmallSpec());
  const std::string first = directory_.Write("v1.dll", image);
  const std::string second = directory_.Write("v2.dll", image);
  fs::create_symlink(first, directory_.Path() + "/link.dll");
  const std::string other = directory_.Path() + "/other.txt";
  struct Case {
    const char* name;
    lxtest::ProgramEntry program;
    std::vector<std::string> parameters;
  };
  const std::string& dir = directory_.Path();
  const Case cases[] = {
      {"Olventra, other letter case",
       lxinspect::RunOlventra,
       {first, "/np", "/w" + dir + "/V1.DLL"}},
      {"Olventra, through a link", lxinspect::RunOlventra, {first, "/w" + dir + "/link.dll"}},
      {"Olventra, OS/2 spelling", lxinspect::RunOlventra, {first, "/w" + Os2PathFromHost(first)}},
      {"Olventra, a file the pattern matches",
       lxinspect::RunOlventra,
       {dir + "/*.DLL", "/e", "/w" + second}},
      {"Vemmora, first file", lxinspect::RunVemmora, {first, second, "/w" + dir + "/V1.DLL"}},
      {"Vemmora, second file", lxinspect::RunVemmora, {first, second, "/w" + second}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const lxtest::ProgramResult result = lxtest::RunInProcess(test.program, test.parameters);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("is one of the files to be read"), std::string::npos)
        << result.errors;
    EXPECT_EQ(ReportLines(result.screen), Lines{});
    EXPECT_EQ(lxtest::ReadBytes(first), image.bytes);
    EXPECT_EQ(lxtest::ReadBytes(second), image.bytes);
  }
  // A report file that is none of the inputs is written as always.
  const auto result = Olventra({first, "/nh", "/np", "/w" + other});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(lxtest::Lines(lxtest::ReadFile(other)),
            (Lines{"File=" + first, "Needed DLL's:", " MODA", " MODB", ""}));
}

// Pipes and devices are not module files: they are refused at once instead of waiting for a
// writer, and a pipe named as report file with no reader is left out instead of waited for.
TEST_F(HostileFiles, PipesAndDevicesAreNoModuleFiles) {
  const std::string pipe = directory_.Path() + "/PIPE.DLL";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string module = directory_.Write("REAL.DLL", lxtest::BuildLxImage(SmallSpec()));
  for (const std::string& name : {pipe, std::string("/dev/null"), std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(lxinspect::ModuleFile::Open(name).has_value());
    EXPECT_EQ(ReportLines(Olventra({name, "/e"}).screen), Lines{"Can't open " + name + "!"});
    EXPECT_EQ(ReportLines(Vemmora({module, name}).screen), Lines{"Can't open " + name + "!"});
  }
  const auto result = Olventra({module, "/nh", "/np", "/w" + pipe});
  EXPECT_EQ(ReportLines(result.screen), (Lines{"Needed DLL's:", " MODA", " MODB", ""}));
}

// An import count of 2^32-1 is bounded by what the table can hold: the tables after it, the
// file, and the 16-bit module ordinals of fixup records; a file of 1 GiB that holds a few
// kilobytes costs no more than those.
TEST_F(HostileFiles, ImportCountsAreBoundedByTheTableNotByTheFileSize) {
  constexpr std::uintmax_t kSparseSize = std::uintmax_t{1} << 30;
  struct Case {
    const char* name;
    std::size_t followerField;  // LX header field of the table that follows; 0: none
    bool fromFileStart;         // that field counts from the file, not the LX header
    std::uint32_t followerDistance;
    std::size_t expectedEntries;
  };
  const Case cases[] = {
      {"import procedure table", 0x78, false, 10, 10},
      {"data pages", 0x80, true, 7, 7},
      {"nothing after it in a sparse file", 0, false, 0, 65535},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LxImageSpec spec = SmallSpec();
    spec.hasNonResidentTable = false;
    LxImage image = lxtest::BuildLxImage(spec);
    image.PutHeaderU32(lxtest::kImportCountField, 0xFFFFFFFF);
    if (test.followerField != 0) {
      const std::size_t follower = image.importTable + test.followerDistance;
      image.PutHeaderU32(test.followerField,
                         static_cast<std::uint32_t>(
                             test.fromFileStart ? follower : follower - image.headerOffset));
    }
    const std::string path = directory_.Write("SPARSE.DLL", image);
    // A hole, not written out: the file holds a few kilobytes.
    fs::resize_file(path, kSparseSize);

    std::optional<lxinspect::ModuleFile> file = lxinspect::ModuleFile::Open(path);
    ASSERT_TRUE(file.has_value());
    const auto header = std::get<lxinspect::LxHeader>(
        lxinspect::ReadLxHeader(*file, static_cast<std::int32_t>(image.headerOffset)));
    std::size_t entries = 0;
    lxinspect::ReadImportModules(*file, static_cast<std::int32_t>(image.headerOffset), header,
                                 [&entries](lxinspect::NameEntry&&) { ++entries; });
    EXPECT_EQ(entries, test.expectedEntries);

    // Every program finishes with the bounded list: Vemmora finds the module like itself, and
    // Olventra lists the names without asking the loader for an empty one.
    EXPECT_EQ(ReportLines(Vemmora({path, path, "/nh", "/ne"}).screen), (Lines{"Same DLL's", ""}));
    const Lines listed = ReportLines(Olventra({path, "/nh", "/sn"}).screen);
    EXPECT_EQ(listed.size(), test.expectedEntries + 2);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), " MODA     not found"), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), " MODB     not found"), 1);
  }
}

// A table cut off by the end of the file ends early, and the tables read after it are read
// whole: the needed modules do not change the exports, with or without /ni.
TEST_F(HostileFiles, ATableCutOffByTheEndOfTheFileLeavesTheOthersWhole) {
  // Names whose table order is also their order by name and by ordinal.
  LxImageSpec spec = SmallSpec();
  spec.residentNames = {{"ASMALL", 0}, {"Entry", 1}};
  spec.nonResidentNames = {{"A small DLL", 0}, {"Other", 2}};
  const LxImage intact = lxtest::BuildLxImage(spec);
  LxImage cut = intact;
  // The import table now lies in the file's last two bytes, and its first name runs past the
  // end.
  cut.bytes.push_back(5);
  cut.bytes.push_back('X');
  cut.PutHeaderU32(lxtest::kImportTableField,
                   static_cast<std::uint32_t>(cut.bytes.size() - 2 - cut.headerOffset));
  cut.PutHeaderU32(lxtest::kImportCountField, 2);
  const std::string intactPath = directory_.Write("INTACT.DLL", intact);
  const std::string cutPath = directory_.Write("CUT.DLL", cut);
  const Lines exports{"Exported functions:",    "-Resident:",     "   0 ASMALL",      "   1 Entry",
                      " =2 function(s) listed", "-Non-Resident:", "   0 A small DLL", "   2 Other",
                      " =2 function(s) listed"};
  for (const char* order : {"/e", "/sn", "/so"}) {
    SCOPED_TRACE(order);
    for (const bool withImports : {true, false}) {
      std::vector<std::string> parameters{cutPath, "/nh", "/np", "/e", order};
      if (!withImports) parameters.push_back("/ni");
      const Lines lines = ReportLines(Olventra(parameters).screen);
      ASSERT_GE(lines.size(), exports.size());
      EXPECT_EQ(Lines(lines.end() - static_cast<std::ptrdiff_t>(exports.size()), lines.end()),
                exports);
    }
    const Lines compared = ReportLines(Vemmora({cutPath, intactPath, "/nh", "/np", order}).screen);
    ASSERT_GE(compared.size(), 3u);
    EXPECT_EQ(
        Lines(compared.end() - 3, compared.end()),
        (Lines{"Exported functions:", "-Same resident functions", "-Same non-resident functions"}));
  }
}

// The platform's own modules are loaded in every process, as the system's are on OS/2: they are
// found without a search, whatever LIBPATH holds, and nothing is loaded for them.
TEST_F(HostileFiles, SystemModulesAreFoundAsAlreadyLoaded) {
  const std::string controlProgram = PlatformLibrary("libos2doscalls.so");
  const std::string presentationManager = PlatformLibrary("libos2pmwin.so");
  ASSERT_FALSE(controlProgram.empty());
  ASSERT_FALSE(presentationManager.empty());
  // An OS/2 DOSCALLS.DLL along LIBPATH is not the one the system takes.
  lxtest::TempDirectory libraries;
  libraries.Write("DOSCALLS.DLL", lxtest::BuildLxImage(SmallSpec()));
  const lxtest::ScopedEnvironment libraryPath("LIBPATH", libraries.Path());
  LxImageSpec spec = SmallSpec();
  spec.importModules = {"DOSCALLS", "doscalls", "PMWIN", "PMGPI", "PMSHAPI", "HELPMGR"};
  const std::string path = directory_.Write("NEEDS.DLL", lxtest::BuildLxImage(spec));
  const std::string doscalls = Os2PathFromHost(controlProgram);
  const std::string pmwin = Os2PathFromHost(presentationManager);
  EXPECT_EQ(ReportLines(Olventra({path, "/nh"}).screen),
            (Lines{"Needed DLL's:", " DOSCALLS " + doscalls, " doscalls " + doscalls,
                   " PMWIN    " + pmwin, " PMGPI    " + pmwin, " PMSHAPI  " + pmwin,
                   " HELPMGR  " + pmwin, ""}));
  // Loaded for good: loading and freeing them changes nothing.
  HMODULE module = NULLHANDLE;
  ASSERT_EQ(DosLoadModule(nullptr, 0, "DOSCALLS", &module), NO_ERROR);
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
  EXPECT_EQ(DosQueryModuleHandle("DOSCALLS", &module), NO_ERROR);
}

// A name is resolved exactly as it is shown: an empty name and a name holding a NUL are no
// module names, so the loader is not asked, even where LIBPATH holds files they could be taken
// for.
TEST_F(HostileFiles, EmptyAndNulHoldingNamesAreNotFound) {
  lxtest::TempDirectory libraries;
  libraries.Write(".DLL", lxtest::BuildLxImage(SmallSpec()));
  libraries.Write("A.DLL", lxtest::BuildLxImage(SmallSpec()));
  const lxtest::ScopedEnvironment libraryPath("LIBPATH", libraries.Path());
  LxImageSpec spec = SmallSpec();
  spec.importModules = {"", std::string("A\0B", 3), "A"};
  const std::string path = directory_.Write("ODD.DLL", lxtest::BuildLxImage(spec));
  EXPECT_EQ(ReportLines(Olventra({path, "/nh"}).screen),
            (Lines{"Needed DLL's:", "          not found", " A\\x00B   not found",
                   " A        " + Os2PathFromHost(libraries.Path() + "/A.DLL"), ""}));
}

// Control bytes of names are written as \xHH, to the screen and the report file alike, so a
// report keeps one entry per line and never drives the terminal.
TEST_F(HostileFiles, ControlBytesOfNamesAreWrittenAsHexEscapes) {
  LxImageSpec spec = SmallSpec();
  spec.importModules = {"\x1B[2JMOD"};
  spec.residentNames = {{"SMALL", 0},
                        {"Line\nbreak", 1},
                        {"Bell\x07"
                         "del\x7F",
                         2}};
  spec.nonResidentNames = {{"Tab\tin description", 0}};
  const std::string path = directory_.Write("CTRL.DLL", lxtest::BuildLxImage(spec));
  const std::string report = directory_.Path() + "/REPORT.TXT";
  const Lines expected{"Needed DLL's:",
                       " \\x1B[2JMOD not found",
                       "",
                       "Exported functions:",
                       "-Resident:",
                       "   0 SMALL",
                       "   1 Line\\x0Abreak",
                       "   2 Bell\\x07del\\x7F",
                       " =3 function(s) listed",
                       "-Non-Resident:",
                       "   0 Tab\\x09in description",
                       " =1 function(s) listed"};
  EXPECT_EQ(ReportLines(Olventra({path, "/nh", "/e", "/w" + report}).screen), expected);
  Lines inFile = lxtest::Lines(lxtest::ReadFile(report));
  ASSERT_FALSE(inFile.empty());
  EXPECT_EQ(Lines(inFile.begin() + 1, inFile.end()), expected);
  // Vemmora's listing of what differs shows them the same way.
  const std::string plain = directory_.Write("PLAIN.DLL", lxtest::BuildLxImage(SmallSpec()));
  const Lines compared = ReportLines(Vemmora({plain, path, "/nh", "/np"}).screen);
  EXPECT_NE(std::find(compared.begin(), compared.end(), " \\x1B[2JMOD"), compared.end());
  EXPECT_NE(std::find(compared.begin(), compared.end(), "   1 Line\\x0Abreak"), compared.end());
}

}  // namespace
