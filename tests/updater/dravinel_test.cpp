// Dravinel's runs: its checks of the plug-in directory, the two ways of finding plug-ins, and the
// registration file it writes or leaves alone.
#include "updater/dravinel.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "registry/registration_file.h"
#include "tests/platform/files/test_support.h"
#include "tests/registry/scan_test_support.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using testing_support::CollectedReport;
using testing_support::CopyModule;
using Lines = std::vector<std::string>;

// The three lines every run prints first, the last of them empty; Banner puts them before the rest
// of an expected report.
const Lines kBanner = {"Update Win32 Plug-in Loader",
                       "Dravinel rebuilds QUORVEX.REG from the plug-ins it finds", ""};

// The host path as an OS/2 path on drive C:, which is the host root.
std::string Os2Path(const std::string& hostPath) {
  // Example: /tmp/quorvex-ab12cd becomes C:\tmp\quorvex-ab12cd.
  std::string path = "C:" + hostPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Each test gets a fresh TempDir holding PLUGINS with QUORVEX.DLL and an empty WIN32 below it; the
// tests add QUORVEX.CFG and modules as they need them.
class DravinelTest : public ::testing::Test {
 protected:
  DravinelTest() {
    std::filesystem::create_directories(plugins.File("PLUGINS/WIN32"));
    // The contents are plain text: the runs below only need the file to be present.
    plugins.Write("PLUGINS/QUORVEX.DLL", "the plug-in library");
  }

  void Configure(const std::string& cfg) { plugins.Write("PLUGINS/QUORVEX.CFG", cfg); }
  std::string Host(const std::string& name) const { return plugins.File("PLUGINS/" + name); }
  // Example: Os2("WIN32") is the OS/2 form of <temp>/PLUGINS/WIN32, and Os2() is PLUGINS itself,
  // with no trailing backslash.
  std::string Os2(const std::string& name = "") const {
    return Os2Path(plugins.Path()) + "\\PLUGINS" + (name.empty() ? "" : "\\" + name);
  }

  Lines Run(const std::vector<std::string>& arguments) {
    CollectedReport report;
    // The program path names a BIN directory beside PLUGINS; it matters only when no directory is
    // given, as the test without an argument shows.
    RunDravinel(arguments, Os2Path(plugins.Path()) + "\\BIN\\DRAVINEL", report);
    return report.lines;
  }
  Lines RunOn(const std::string& directory) { return Run({directory}); }

  static Lines Banner(Lines tail) {
    Lines lines = kBanner;
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
  }

  testing_support::TempDir plugins;
};

TEST_F(DravinelTest, TheExampleRunWithTwoPlugins) {
  Configure("DIR=WIN32\r\n");
  CopyModule("WPSTREAM.DLL", Host("WIN32/WPAUDIO.DLL"));
  CopyModule("WPCALLER.DLL", Host("WIN32/WPVIDEO.DLL"));
  std::string audio = Os2("WIN32\\WPAUDIO.DLL");
  std::string video = Os2("WIN32\\WPVIDEO.DLL");
  EXPECT_EQ(RunOn(Os2()),
            Banner({"Quorvex directory=" + Os2(), "Scaning " + Os2("WIN32"), "",
                    audio + " is a plug-in", audio + " done.", "", video + " is a plug-in",
                    video + " done.", "", "2 plug-ins found", "Updating QUORVEX.REG", "Done."}));

  PluginList list;
  // Starts from values that differ from the defaults, so the check below proves ReadRegistration
  // filled them from the file, which holds the defaults.
  LoaderSettings settings{0, 1, 300, 200};
  ASSERT_TRUE(ReadRegistration(Host("WIN32/QUORVEX.REG"), list, &settings));
  EXPECT_EQ(settings, LoaderSettings{});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->ModulePath(), audio);
  EXPECT_EQ(list[1]->ModulePath(), video);
  for (const auto& record : list) {
    EXPECT_EQ(record->IsWin32(), 1u);
    EXPECT_EQ(record->Enabled(), 1u);
  }
  EXPECT_EQ(list[0]->Description(DescriptionField::MIMEType),
            "application/x-quorvex-stream|text/x-quorvex-stream");
  EXPECT_EQ(list[1]->Description(DescriptionField::MIMEType), "application/x-quorvex-caller");
  // With DIR, the registration goes into the scanned directory, WIN32, and none is left in
  // PLUGINS.
  EXPECT_FALSE(std::filesystem::exists(Host("QUORVEX.REG")));
}

// Win32 PE DLLs are registered from their files alone: the PE form of a sample, and Wine's own
// NPAPI plug-in, whose version resource is no valid description.
TEST_F(DravinelTest, Win32PeModulesAreProbedFromTheirFiles) {
  const std::string fixtures = QUORVEX_FIXTURES_DIR;
  Configure("DIR=WIN32\r\n");
  CopyModule("WPW32STR.DLL", Host("WIN32/WPAUDIO.DLL"));
  std::filesystem::copy_file(fixtures + "/pe/wine-npmshtml.dll", Host("WIN32/WPMSHTML.DLL"));
  std::string audio = Os2("WIN32\\WPAUDIO.DLL");
  std::string html = Os2("WIN32\\WPMSHTML.DLL");
  Lines expected = Banner({"Quorvex directory=" + Os2(), "Scaning " + Os2("WIN32"), "",
                           audio + " is a plug-in", audio + " done.", "", html + " is a plug-in"});
  // The lines printed for the module's version resource are built by the helper from the resource
  // fixture instead of being written out here.
  for (const std::string& line :
       testing_support::UnknownInfoLines(fixtures + "/versioninfo/wine-npmshtml.res"))
    expected.push_back(line);
  // The module that is no plug-in is rejected both ways and left out, so the count is 1.
  expected.insert(expected.end(),
                  {html + " is not a Win32 plug-in!", html + " is not an OS/2 plug-in!", "",
                   "1 plug-ins found", "Updating QUORVEX.REG", "Done."});
  EXPECT_EQ(RunOn(Os2()), expected);

  PluginList list;
  ASSERT_TRUE(ReadRegistration(Host("WIN32/QUORVEX.REG"), list, nullptr));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->ModulePath(), audio);
  EXPECT_EQ(list[0]->IsWin32(), 1u);
  EXPECT_EQ(list[0]->Description(DescriptionField::MIMEType),
            "application/x-quorvex-pe-stream|text/x-quorvex-pe-stream");
}

TEST_F(DravinelTest, TheDirectoryWithAndWithoutItsTrailingSeparator) {
  Configure("DIR=WIN32\r\n");
  CopyModule("WPSTREAM.DLL", Host("WIN32/WPAUDIO.DLL"));
  // Four forms of one directory: OS/2 with and without a trailing backslash, and the host path
  // with its trailing slash (Host("") ends in /) and without it.
  for (const std::string& directory :
       {Os2(), Os2() + "\\", Host(""), Host("").substr(0, Host("").size() - 1)}) {
    Lines lines = RunOn(directory);
    ASSERT_GT(lines.size(), 4u) << directory;
    // The report repeats the argument as it was given; only the lines after it are the same for
    // all four forms.
    EXPECT_EQ(lines[3], "Quorvex directory=" + directory);
    Lines after(lines.begin() + 4, lines.end());
    // A host path is probed and stored in the OS/2 form Quorvex names files in.
    std::string audio = Os2("WIN32\\WPAUDIO.DLL");
    std::string win32 = Os2("WIN32");
    EXPECT_EQ(after, (Lines{"Scaning " + win32, "", audio + " is a plug-in", audio + " done.", "",
                            "1 plug-ins found", "Updating QUORVEX.REG", "Done."}))
        << directory;
  }
}

// Whatever directory Dravinel was given, QUORVEX.REG holds full OS/2 paths, so that Quorvex finds
// the modules from its own working directory and names them as it names its own file.
TEST_F(DravinelTest, StoredPathsAreFullOs2PathsWhateverTheArgument) {
  Configure("DIR=WIN32\r\n");
  CopyModule("WPSTREAM.DLL", Host("WIN32/WPAUDIO.DLL"));
  const std::string root = plugins.Path();
  // Each case runs from its working directory with its OS2_DRIVES; stored is the path expected in
  // QUORVEX.REG. In the drive cases D: maps the temporary root, so the module is named on D: under
  // PLUGINS.
  struct Case {
    const char* name;
    const char* drives;  // OS2_DRIVES, or null
    std::string workingDirectory;
    std::string argument;
    std::string stored;
  } cases[] = {
      {"relative", nullptr, root, "PLUGINS", Os2("WIN32\\WPAUDIO.DLL")},
      {"relative with dots", nullptr, root + "/PLUGINS/WIN32", "../../PLUGINS/",
       Os2("WIN32\\WPAUDIO.DLL")},
      {"the working directory", nullptr, root + "/PLUGINS", ".", Os2("WIN32\\WPAUDIO.DLL")},
      {"relative on a mapped drive", "C:=/;D:=ROOT", root, "PLUGINS",
       "D:\\PLUGINS\\WIN32\\WPAUDIO.DLL"},
      {"host path on a mapped drive", "C:=/;D:=ROOT", "/", root + "/PLUGINS",
       "D:\\PLUGINS\\WIN32\\WPAUDIO.DLL"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string drives = c.drives ? c.drives : "";
    // The word ROOT in a mapping is replaced by the temporary root, which is known only at run
    // time.
    if (size_t at = drives.find("ROOT"); at != std::string::npos) drives.replace(at, 4, root);
    // A null mapping unsets OS2_DRIVES for the case, so a value in the test's own environment
    // cannot change these cases.
    quorvex_test::ScopedEnvironment environment("OS2_DRIVES", c.drives ? drives.c_str() : nullptr);
    // Relative arguments are resolved from this directory; the scope restores the previous one
    // after each case.
    quorvex_test::ScopedWorkingDirectory working(c.workingDirectory);
    ASSERT_TRUE(working.ok());
    Lines lines = RunOn(c.argument);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Done.");
    PluginList list;
    ASSERT_TRUE(ReadRegistration(Host("WIN32/QUORVEX.REG"), list, nullptr));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->ModulePath(), c.stored);
  }
}

TEST_F(DravinelTest, RunsThatEndEarly) {
  struct Case {
    const char* name;
    const char* cfg;  // none: no QUORVEX.CFG
    bool library;
    Lines tail;
  };
  // In every case the run stops before writing. tail holds the lines after the directory line, and
  // % marks where the directory and a backslash go.
  const Case cases[] = {
      {"no plug-in library", "DIR=WIN32\r\n", false, {"QUORVEX.DLL not found!"}},
      {"no configuration", nullptr, true, {"QUORVEX.CFG not found!", "please create this file"}},
      {"neither LOAD nor DIR", "USELOGFILE=ON\r\n", true, {"No plug-in specified in QUORVEX.CFG!"}},
      {"DIR without plug-ins", "DIR=WIN32\r\n", true, {"Scaning %WIN32", "", "No plug-in found!"}},
      {"DIR missing", "DIR=NOWHERE\r\n", true, {"Scaning %NOWHERE", "Directory not found!"}},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, so no case sees another's files.
    testing_support::TempDir fresh;
    std::filesystem::create_directories(fresh.File("P/WIN32"));
    // A file that is no plug-in, so the case of DIR without plug-ins scans a directory that is not
    // empty and still finds none.
    fresh.Write("P/WIN32/WPC.TXT", "not a plug-in");
    // A stale registration that every case must leave exactly as it was.
    fresh.Write("P/WIN32/QUORVEX.REG", "the previous registration");
    if (c.library) fresh.Write("P/QUORVEX.DLL", "library");
    if (c.cfg != nullptr) fresh.Write("P/QUORVEX.CFG", c.cfg);
    std::string directory = Os2Path(fresh.File("P"));
    Lines expected = Banner({"Quorvex directory=" + directory});
    // Example: "Scaning %WIN32" becomes "Scaning C:\...\P\WIN32".
    for (std::string line : c.tail) {
      if (!line.empty() && line.find('%') != std::string::npos)
        line.replace(line.find('%'), 1, directory + "\\");
      expected.push_back(line);
    }
    CollectedReport report;
    // An empty program path: the directory comes from the argument alone.
    RunDravinel(std::vector<std::string>{directory}, "", report);
    EXPECT_EQ(report.lines, expected) << c.name;
    EXPECT_EQ(fresh.Read("P/WIN32/QUORVEX.REG"), "the previous registration") << c.name;
    EXPECT_FALSE(std::filesystem::exists(fresh.File("P/QUORVEX.REG"))) << c.name;
  }
}

TEST_F(DravinelTest, AReadOnlyRegistrationIsKept) {
  Configure("DIR=WIN32\r\n");
  CopyModule("WPSTREAM.DLL", Host("WIN32/WPAUDIO.DLL"));
  plugins.Write("PLUGINS/WIN32/QUORVEX.REG", "the previous registration");
  // Read-only, so the write of the new registration fails.
  chmod(Host("WIN32/QUORVEX.REG").c_str(), 0444);
  Lines lines = RunOn(Os2());
  ASSERT_GE(lines.size(), 2u);
  // The run reaches the update, reports the failure and stops.
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"Updating QUORVEX.REG", "Write error!"}));
  EXPECT_EQ(plugins.Read("PLUGINS/WIN32/QUORVEX.REG"), "the previous registration");
  // Only the module and the old registration remain: the failed write leaves no other file in
  // WIN32.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("WIN32")), {}), 2);
}

TEST_F(DravinelTest, LoadWinsOverDir) {
  Configure("LOAD=WIN32\\WPVIDEO.DLL\r\nDIR=WIN32\r\n");
  CopyModule("WPSTREAM.DLL", Host("WIN32/WPAUDIO.DLL"));
  CopyModule("WPCALLER.DLL", Host("WIN32/WPVIDEO.DLL"));
  std::string video = Os2("WIN32\\WPVIDEO.DLL");
  EXPECT_EQ(RunOn(Os2()),
            Banner({"Quorvex directory=" + Os2(), "Load=" + video, "", video + " is a plug-in",
                    video + " done.", "", "Updating QUORVEX.REG", "Done."}));
  PluginList list;
  // With LOAD, the registration goes into the plug-in directory, not into WIN32, and only the
  // listed module is registered, though WPAUDIO.DLL sits beside it.
  ASSERT_TRUE(ReadRegistration(Host("QUORVEX.REG"), list, nullptr));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->ModulePath(), video);
  EXPECT_FALSE(std::filesystem::exists(Host("WIN32/QUORVEX.REG")));
}

TEST_F(DravinelTest, ALoadThatIsNoPlugin) {
  Configure("LOAD=WIN32\\WPNONE.DLL\r\n");
  std::string none = Os2("WIN32\\WPNONE.DLL");
  // WPNONE.DLL is never created, so the load fails, nothing is found and no registration is
  // written.
  EXPECT_EQ(RunOn(Os2()), Banner({"Quorvex directory=" + Os2(), "Load=" + none,
                                  "Can't load " + none + " Error: 2", "", "No plug-in found!"}));
  EXPECT_FALSE(std::filesystem::exists(Host("QUORVEX.REG")));
}

TEST_F(DravinelTest, TheDirectoryComesFromTheProgramWithoutArgument) {
  // Without an argument, the directory is the one holding the program, here BIN, which has no
  // QUORVEX.DLL.
  EXPECT_EQ(Run({}), Banner({"Quorvex directory=" + Os2Path(plugins.Path()) + "\\BIN",
                             "QUORVEX.DLL not found!"}));
  CollectedReport report;
  // A program path with no directory part gives an empty directory.
  RunDravinel({}, "DRAVINEL", report);
  EXPECT_EQ(report.lines, Banner({"Quorvex directory=", "QUORVEX.DLL not found!"}));
}

TEST_F(DravinelTest, TheProgramPrintsUsageForTwoArguments) {
  // Two arguments print the usage line and nothing else.
  EXPECT_EQ(Run({"A", "B"}), Banner({"Usage: Dravinel NetscapePlugInDir", ""}));

  // The program itself: its report on standard output, and status 0.
  std::string command = std::string(QUORVEX_BIN_DIR) + "/dravinel A B";
  // The built program reports on standard output; the loop reads all of it until the pipe ends.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  // pclose gives a status in waitpid's form.
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output,
            "Update Win32 Plug-in Loader\nDravinel rebuilds QUORVEX.REG from the plug-ins it "
            "finds\n\nUsage: Dravinel NetscapePlugInDir\n\n");
}

// An output whose reader has gone (`dravinel | head -1` after head ended) neither stops the run
// before QUORVEX.REG is written nor changes its status.
TEST_F(DravinelTest, TheProgramWritesTheRegistrationWhenItsOutputIsClosed) {
  Configure("DIR=WIN32\r\n");
  CopyModule("WPSTREAM.DLL", Host("WIN32/WPAUDIO.DLL"));
  // The read end is closed before the child starts, so every write to the pipe fails as a broken
  // pipe.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  std::string program = std::string(QUORVEX_BIN_DIR) + "/dravinel";
  std::string directory = Os2();
  pid_t child = fork();
  if (child == 0) {
    // As a shell starts it: with the default action for a broken pipe, which ends a process.
    signal(SIGPIPE, SIG_DFL);
    // The child's standard output is the pipe with no reader.
    dup2(ends[1], 1);
    execl(program.c_str(), program.c_str(), directory.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent drops its copy of the write end, so only the child holds it.
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal, such as SIGPIPE, fails here and names the signal.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  PluginList list;
  // The registration was written in full despite the closed output.
  EXPECT_TRUE(ReadRegistration(Host("WIN32/QUORVEX.REG"), list, nullptr));
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace quorvex
