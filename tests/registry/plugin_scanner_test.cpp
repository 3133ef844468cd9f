// Probing plug-in modules and scanning a plug-in directory, with every report line.
#include "registry/plugin_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"
#include "tests/registry/scan_test_support.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using testing_support::CollectedReport;
using testing_support::CopyModule;
using Lines = std::vector<std::string>;

// Reads the current status first, so that only the hidden bit is added and the other attributes
// are kept. A failed ASSERT here ends only this helper, not the test that calls it.
void MarkHidden(const std::string& path) {
  FILESTATUS3 status{};
  ASSERT_EQ(DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status), ULONG(NO_ERROR));
  status.attrFile |= FILE_HIDDEN;
  ASSERT_EQ(DosSetPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status, 0), ULONG(NO_ERROR));
}

// Six files: a good plug-in, one lacking an entry point, a good module under a name the mask
// skips, a hidden copy, one that faults while loaded and a minimal one. The expected lines show
// that the .TXT and hidden files are never reported, and only WPA yields a record.
TEST(PluginScannerTest, ADirectoryOfGoodBadAndHiddenModules) {
  testing_support::TempDir directory;
  std::string a = CopyModule("WPSTREAM.DLL", directory.File("WPA.DLL"));
  std::string b = CopyModule("WPNOSHUT.DLL", directory.File("WPB.DLL"));
  CopyModule("WPSTREAM.DLL", directory.File("WPC.TXT"));
  MarkHidden(CopyModule("WPSTREAM.DLL", directory.File("WPD.DLL")));
  std::string e = CopyModule("WPFAULT.DLL", directory.File("WPE.DLL"));
  std::string f = CopyModule("WPMINIMAL.DLL", directory.File("WPF.DLL"));

  PluginList list;
  CollectedReport report;
  ASSERT_TRUE(ScanPluginDirectory(directory.Path(), kPluginFileMask, list, report, true, 10));
  // A blank line opens the lines of each module that gets past its entry points; a module that
  // fails earlier gets one line without it.
  EXPECT_EQ(report.lines,
            (Lines{"", a + " is a plug-in", a + " done.", b + " entry point not found!",
                   "Exception in " + e, "", f + " is a plug-in", f + " is not a Win32 plug-in!",
                   f + " is not an OS/2 plug-in!"}));
  // WPF calls itself a plug-in yet is neither a Win32 nor an OS/2 one, so it adds no record.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->ModulePath(), a);
  EXPECT_EQ(list[0]->IsWin32(), 1u);
  EXPECT_EQ(list[0]->Enabled(), 1u);
  // The internal name comes from the module that was built, not from the name it was copied under.
  EXPECT_EQ(list[0]->Description(DescriptionField::InternalName), "WPSTREAM");
}

// Modules that abort, end the process, fault or never return while loaded or freed cost the probe
// worker, not the scan: each is reported, and the scan goes on with the next module.
TEST(PluginScannerTest, TheScanOutlivesModulesThatAbortExitOrHang) {
  testing_support::TempDir directory;
  std::string a = CopyModule("WPSTREAM.DLL", directory.File("WPA.DLL"));
  std::string b = CopyModule("WPMISBEHAVE.DLL", directory.File("WPB.DLL"));
  std::string c = CopyModule("WPMISBEHAVE.DLL", directory.File("WPC.DLL"));
  std::string d = CopyModule("WPMISBEHAVE.DLL", directory.File("WPD.DLL"));
  std::string e = CopyModule("WPMISBEHAVE.DLL", directory.File("WPE.DLL"));
  std::string f = CopyModule("WPMISBEHAVE.DLL", directory.File("WPF.DLL"));
  std::string g = CopyModule("WPSTREAM.DLL", directory.File("WPG.DLL"));
  PluginList list;
  CollectedReport report;
  {
    // The variable tells each copy of the module, by file name, whether to abort, exit, hang or
    // fault while loaded or freed; the braces limit it to the scan.
    testing_support::ScopedEnvironment misbehaviour(
        "WPMISBEHAVE",
        "WPB.DLL:load=abort WPC.DLL:load=exit WPD.DLL:load=hang WPE.DLL:load=fault "
        "WPF.DLL:free=abort");
    // With 1 as the last argument, the hanging WPD is reported as not answering and the scan goes
    // on to WPE.
    ASSERT_TRUE(ScanPluginDirectory(directory.Path(), kPluginFileMask, list, report, true, 1));
  }
  // WPF misbehaves only while freed, so it prints all its probe lines before its exception line;
  // each module that misbehaves while loaded gets a single line.
  EXPECT_EQ(report.lines,
            (Lines{"", a + " is a plug-in", a + " done.", "Exception in " + b, "Exception in " + c,
                   d + " does not answer", "Exception in " + e, "", f + " is a plug-in",
                   f + " is not a Win32 plug-in!", f + " is not an OS/2 plug-in!",
                   "Exception in " + f, "", g + " is a plug-in", g + " done."}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->ModulePath(), a);
  EXPECT_EQ(list[1]->ModulePath(), g);
  EXPECT_EQ(list[1]->IsWin32(), 1u);
  // Both records come from copies of the same module, so their MIME types match.
  EXPECT_EQ(list[1]->Description(DescriptionField::MIMEType),
            list[0]->Description(DescriptionField::MIMEType));
}

// Each case probes one module on its own and gives the exact report lines, whether a record
// results and its Win32 flag. The lines are a function of the path because every line names the
// file.
TEST(PluginScannerTest, EachProbeReportsItsSteps) {
  testing_support::TempDir directory;
  struct Case {
    const char* name;
    const char* built;  // none: the file is written as text
    bool verbose;
    Lines (*lines)(const std::string& path);
    bool record;
    uint32_t isWin32;
  };
  const Case cases[] = {
      {"OS/2 plug-in", "WPOS2.DLL", true,
       [](const std::string& p) {
         return Lines{"", p + " is a plug-in", p + " is not a Win32 plug-in!", p + " done."};
       },
       true, 0},
      {"unknown keys, verbose", "WPWIN32.DLL", true,
       [](const std::string& p) {
         // Verbose probing adds a line for a version key the record has no field for; the quiet
         // case below drops the line but keeps the record.
         return Lines{"", p + " is a plug-in", "Unknown info: mimetype - application/x-lower",
                      p + " done."};
       },
       true, 1},
      {"unknown keys, quiet", "WPWIN32.DLL", false,
       [](const std::string& p) {
         return Lines{"", p + " is a plug-in", p + " done."};
       },
       true, 1},
      {"first entry point missing", "WPNOGEP.DLL", true,
       [](const std::string& p) { return Lines{p + " entry point not found!"}; }, false, 0},
      {"second entry point missing", "WPNOINI.DLL", true,
       [](const std::string& p) { return Lines{p + " entry point not found!"}; }, false, 0},
      {"fault while freed", "WPFREEFAULT.DLL", true,
       [](const std::string& p) {
         // A fault while freed is reported after the probe's verdict lines, and no record is
         // returned.
         return Lines{"", p + " is a plug-in", p + " is not a Win32 plug-in!",
                      p + " is not an OS/2 plug-in!", "Exception in " + p};
       },
       false, 0},
      {"fault while loaded", "WPFAULT.DLL", true,
       [](const std::string& p) { return Lines{"Exception in " + p}; }, false, 0},
      // ERROR_INIT_ROUTINE_FAILED: a routine that says no is no fault.
      {"initialisation refused", "WPINITFAILS.DLL", true,
       [](const std::string& p) { return Lines{"Can't load " + p + " Error: 295"}; }, false, 0},
      {"Win32 PE plug-in", "WPW32STR.DLL", true,
       [](const std::string& p) {
         return Lines{"", p + " is a plug-in", p + " done."};
       },
       true, 1},
      // ERROR_BAD_EXE_FORMAT
      {"not a module", nullptr, true,
       [](const std::string& p) { return Lines{"Can't load " + p + " Error: 193"}; }, false, 0},
  };
  // A counter gives each case its own file name.
  int serial = 0;
  for (const Case& c : cases) {
    // A fresh file each time: a module whose loading or freeing faulted stays refused.
    std::string path = directory.File("WP" + std::to_string(++serial) + ".DLL");
    if (c.built != nullptr) {
      CopyModule(c.built, path);
    } else {
      directory.Write("WP" + std::to_string(serial) + ".DLL", "just text\r\n");
    }
    CollectedReport report;
    std::unique_ptr<PluginRecord> record = ProbePluginModule(path, report, c.verbose);
    EXPECT_EQ(report.lines, c.lines(path)) << c.name;
    // A failed ASSERT ends the test if a record's presence is wrong; a record that is rightly
    // absent skips the path and flag checks.
    ASSERT_EQ(record != nullptr, c.record) << c.name;
    if (!record) continue;
    // A record that is kept holds the probed path as its module path.
    EXPECT_EQ(record->ModulePath(), path) << c.name;
    EXPECT_EQ(record->IsWin32(), c.isWin32) << c.name;
  }
}

// Real Win32 PE files nobody here wrote, offered as WP*.DLL and probed from their bytes alone.
// Wine's NPAPI plug-in has a version resource that names a MIME type but no open name and no
// extensions: no valid description of either form.
TEST(PluginScannerTest, RealWin32FilesAreReportedAsTheirBytesSay) {
  const std::string fixtures = QUORVEX_FIXTURES_DIR;
  // The unknown-info lines are taken from the version resource itself rather than spelt out here.
  // An empty result would let the verbose case prove nothing, hence the assert below.
  const Lines unknown =
      testing_support::UnknownInfoLines(fixtures + "/versioninfo/wine-npmshtml.res");
  ASSERT_FALSE(unknown.empty());
  struct Case {
    const char* name;
    const char* file;
    bool verbose;
    // std::function, unlike the plain function pointer in the test above, lets a lambda capture
    // unknown.
    std::function<Lines(const std::string& path)> lines;
  };
  const Case cases[] = {
      {"Wine's plug-in, verbose as Dravinel probes", "pe/wine-npmshtml.dll", true,
       [&](const std::string& p) {
         // Verbose probing puts the unknown-info lines between the plug-in line and the verdict
         // lines.
         Lines lines = {"", p + " is a plug-in"};
         lines.insert(lines.end(), unknown.begin(), unknown.end());
         lines.insert(lines.end(),
                      {p + " is not a Win32 plug-in!", p + " is not an OS/2 plug-in!"});
         return lines;
       }},
      {"Wine's plug-in, quiet as the scan window probes", "pe/wine-npmshtml.dll", false,
       [](const std::string& p) {
         return Lines{"", p + " is a plug-in", p + " is not a Win32 plug-in!",
                      p + " is not an OS/2 plug-in!"};
       }},
      {"a 64-bit DLL that is no plug-in", "pe/nsis-System-amd64.dll", true,
       [](const std::string& p) { return Lines{p + " entry point not found!"}; }},
      // ERROR_INVALID_MODULETYPE: this machine cannot run 32-bit code.
      {"a 32-bit DLL", "pe/nsis-System-x86.dll", true,
       [](const std::string& p) { return Lines{"Can't load " + p + " Error: 190"}; }},
      {"a 64-bit program", "pe/gpg-error-x86_64.exe", true,
       [](const std::string& p) { return Lines{"Can't load " + p + " Error: 193"}; }},
  };
  testing_support::TempDir directory;
  int serial = 0;
  for (const Case& c : cases) {
    // Each file is copied under a fresh WPREAL name ending in .DLL, whatever its own name and
    // kind.
    std::string path = directory.File("WPREAL" + std::to_string(++serial) + ".DLL");
    std::filesystem::copy_file(fixtures + "/" + c.file, path);
    CollectedReport report;
    // None of these files yields a record, whichever step the probe stops at.
    EXPECT_EQ(ProbePluginModule(path, report, c.verbose), nullptr) << c.name;
    EXPECT_EQ(report.lines, c.lines(path)) << c.name;
  }
}

// A probe of a path where no file was written gets one load-failure line and no record.
TEST(PluginScannerTest, AMissingModuleCannotBeLoaded) {
  testing_support::TempDir directory;
  std::string path = directory.File("WPNONE.DLL");
  CollectedReport report;
  EXPECT_EQ(ProbePluginModule(path, report, true), nullptr);
  EXPECT_EQ(report.lines, Lines{"Can't load " + path + " Error: 2"});  // ERROR_FILE_NOT_FOUND
}

// The result says whether the directory could be searched, not whether anything matched. A
// directory holding only a .TXT file and a subdirectory named like a module yields no record and
// no line, yet returns true.
TEST(PluginScannerTest, WhatADirectoryScanReturns) {
  testing_support::TempDir directory;
  directory.Write("WPC.TXT", "not probed");
  // A directory whose name matches the mask must not be taken for a module.
  std::filesystem::create_directory(directory.File("WPDIR.DLL"));
  // A trailing slash must not give a doubled separator before the mask.
  std::string trailing = directory.Path() + "/";
  struct Case {
    std::string dir;
    bool found;
  };
  const Case cases[] = {
      {directory.Path(), true},            // nothing matches: no record, but found
      {trailing, true},                    // one separator between directory and mask
      {directory.File("MISSING"), false},  // no such directory
      {"", false},                         // no directory at all
  };
  for (const Case& c : cases) {
    PluginList list;
    CollectedReport report;
    EXPECT_EQ(ScanPluginDirectory(c.dir, kPluginFileMask, list, report, true, 10), c.found)
        << c.dir;
    // Found or not, no case adds a record or reports a line.
    EXPECT_TRUE(list.empty()) << c.dir;
    EXPECT_TRUE(report.lines.empty()) << c.dir;
  }
}

}  // namespace
}  // namespace quorvex
