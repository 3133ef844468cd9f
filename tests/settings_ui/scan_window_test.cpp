// The scan window on its own: its warning, the source it names, each scan's lines in the pane
// and the log, and when its "~Ok" becomes usable.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os2/pmext.h"
#include "registry/own_module.h"
#include "settings_ui/scan_window.h"
#include "tests/settings_ui/dialog_probe.h"
#include "tests/settings_ui/library_context.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using settings_ui_test::Enabled;
using settings_ui_test::Text;
using Step = Os2DialogStep;

// Control ids in the scan window. The label and the source name what will be scanned, the output
// pane holds the warning and then each scan's lines, and kScan starts a scan.
constexpr ULONG kLabel = 100, kSource = 101, kOutput = 102, kScan = 103;
// The pane holds this text when the window opens, before any scan has run.
constexpr const char* kWarning =
    "Attention: Save all bookmarks and end all downloads!\nScan can crash Netscape Navigator!";

// Full path of a sample module in the build's binary directory. The tests copy it into temporary
// directories.
std::string Sample(const char* name) {
  return std::string(QUORVEX_BIN_DIR) + "/" + name;
}

// A Quorvex directory with its log, and the settings that the scan reads.
using ScanSetting = settings_ui_test::LibraryContext;

// What one Look step read from the window: three texts, and whether ~Ok could be pressed at that
// moment.
struct Seen {
  std::string label, source, output;
  bool ok = false;
};

// Captures seen by reference, so seen must outlive the Execute call that runs the step.
Step Look(Seen& seen) {
  return Step::Do("look", [&seen](HWND dialog) {
    seen.label = Text(WinWindowFromID(dialog, kLabel));
    seen.source = Text(WinWindowFromID(dialog, kSource));
    seen.output = Text(WinWindowFromID(dialog, kOutput));
    seen.ok = Enabled(WinWindowFromID(dialog, DID_OK));
  });
}

// Queues the steps for the next dialog, runs the window modally and returns its result. Stderr is
// captured and dropped, keeping the scan's output out of the test log. Leftover steps mean the
// window closed before the script reached them.
ULONG RunScan(ScanWindow& window, std::vector<Step> steps) {
  Os2SetDialogScript(std::move(steps));
  testing::internal::CaptureStderr();
  ULONG result = window.Execute();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Os2RemainingSteps().empty());
  return result;
}

TEST(ScanWindow, ReportsEachSourceAndAllowsOkOnlyWhenSomethingWasFound) {
  testing_support::TempDir one, none;
  std::filesystem::copy_file(Sample("WPSTREAM.DLL"), one.File("WPSTREAM.DLL"));
  none.Write("WPNOTE.TXT", "not a module");
  // Each case sets LOAD and DIR. It then expects the label and source shown on opening, the pane
  // after one scan, whether ~Ok became usable, and how many records the scan put in found.
  struct Case {
    const char* name;
    std::optional<std::string> load, dir;
    const char* label;
    std::string source, output;
    bool ok;
    size_t found;
  };
  std::string stream = one.Path() + "/WPSTREAM.DLL";
  // One setting serves every case, and only Load and Dir change between them. The "Quorvex
  // directory" line is therefore the same in every output.
  ScanSetting setting;
  std::string quorvexDirectory = "Quorvex directory=" + setting.home.Path();
  // When both LOAD and DIR are set, LOAD wins. A source that yields no plug-in leaves ~Ok
  // disabled. For example, the missing directory ends at "Directory not found!" with nothing
  // found.
  const Case cases[] = {
      {"a directory with a plug-in", std::nullopt, one.Path(), "Dir:", one.Path(),
       quorvexDirectory + "\nScaning " + one.Path() + "\n\n" + stream + " is a plug-in\n" + stream +
           " done.\n\n1 plug-ins found",
       true, 1},
      {"a directory without plug-ins", std::nullopt, none.Path(), "Dir:", none.Path(),
       quorvexDirectory + "\nScaning " + none.Path() + "\n\nNo plug-in found!", false, 0},
      {"a missing directory", std::nullopt, none.File("GONE"), "Dir:", none.File("GONE"),
       quorvexDirectory + "\nScaning " + none.File("GONE") + "\nDirectory not found!", false, 0},
      {"LOAD before DIR", stream, none.Path(), "Load:", stream,
       quorvexDirectory + "\nLoad=" + stream + "\n\n" + stream + " is a plug-in\n" + stream +
           " done.\nDone.",
       true, 1},
      {"LOAD that is no plug-in", none.File("WPNOTE.TXT"), std::nullopt,
       "Load:", none.File("WPNOTE.TXT"),
       quorvexDirectory + "\nLoad=" + none.File("WPNOTE.TXT") + "\nCan't load " +
           none.File("WPNOTE.TXT") + " Error: 193\n\nNo plug-in found!",
       false, 0},
      {"nothing configured", std::nullopt, std::nullopt, "Name:", "Text",
       quorvexDirectory + "\nNo plug-in specified in QUORVEX.CFG!", false, 0},
  };
  for (const Case& c : cases) {
    setting.configuration.Load = c.load;
    setting.configuration.Dir = c.dir;
    PluginList found;
    SettingsContext context = setting.Context();
    // Each case gets a fresh window and an empty found, so records from one case cannot count in
    // another.
    ScanWindow window(nullptr, OwnModuleHandle(), found, context);
    Seen opened, scanned;
    EXPECT_EQ(
        RunScan(window, {Look(opened), Step::Click(kScan), Look(scanned), Step::Click(DID_OK)}),
        c.ok ? ULONG(DID_OK) : ULONG(DID_CANCEL))
        << c.name << ": a disabled ~Ok cannot end the window; the script's end cancels it";
    // On opening, whatever the source, ~Ok is disabled and the pane shows only the warning.
    EXPECT_EQ(opened.output, kWarning) << c.name;
    EXPECT_FALSE(opened.ok) << c.name;
    EXPECT_EQ(opened.label, c.label) << c.name;
    EXPECT_EQ(opened.source, c.source) << c.name;
    EXPECT_EQ(scanned.output, c.output) << c.name;
    EXPECT_EQ(scanned.ok, c.ok) << c.name;
    EXPECT_EQ(found.size(), c.found) << c.name;
  }
}

TEST(ScanWindow, EachScanStartsAfreshAndALaterFailureKeepsOkUsable) {
  testing_support::TempDir plugins;
  std::filesystem::copy_file(Sample("WPSTREAM.DLL"), plugins.File("WPSTREAM.DLL"));
  std::filesystem::copy_file(Sample("WPCALLER.DLL"), plugins.File("WPCALLER.DLL"));
  ScanSetting setting;
  // Logging is turned on so the scan's start and end markers can be checked in the log.
  setting.configuration.UseLogFile = true;
  setting.configuration.Dir = plugins.Path();
  PluginList found;
  SettingsContext context = setting.Context();
  // One window serves all three scans. The test checks how scans within a single Execute affect
  // found and ~Ok.
  ScanWindow window(nullptr, OwnModuleHandle(), found, context);
  size_t afterFirst = 0, afterSecond = 0;
  Seen third;
  // The configuration changes between scans while the window is running. The third scan ends at
  // "Directory not found!", which shows that each scan reads the context's configuration anew.
  RunScan(window, {Step::Click(kScan), Step::Do("count", [&](HWND) { afterFirst = found.size(); }),
                   Step::Click(kScan), Step::Do("count", [&](HWND) { afterSecond = found.size(); }),
                   Step::Do("lose the directory",
                            [&](HWND) { setting.configuration.Dir = plugins.File("GONE"); }),
                   Step::Click(kScan), Look(third), Step::Click(DID_OK)});
  // There are two modules per scan: 2 records after the first scan, and still 2, not 4, after the
  // second.
  EXPECT_EQ(afterFirst, 2u);
  EXPECT_EQ(afterSecond, 2u) << "the second scan replaces the first one's records";
  // The failed third scan leaves found empty.
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(third.ok) << "a later scan does not disable ~Ok again";
  std::string log = setting.Log();
  // A scan's block in the log starts with a blank line and the start marker. It then has the same
  // "Quorvex directory" and "Scaning" lines the pane shows, each ending in CR LF.
  std::string start =
      "\r\n*****Start Plug-in Scan*****\r\nQuorvex directory=" + setting.home.Path() +
      "\r\nScaning " + plugins.Path() + "\r\n";
  EXPECT_NE(log.find(start), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n2 plug-ins found\r\n*****End Plug-in Scan*****\r\n\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Directory not found!\r\n*****End Plug-in Scan*****\r\n"), std::string::npos)
      << log;
}

// Fills a plug-in directory with count copies of the stream sample, each under a name of its own.
void CopyTheStreamSample(const testing_support::TempDir& plugins, int count) {
  // The names run from WPSTREAM100.DLL upwards, so every copy is a distinct file that the scan
  // counts as a plug-in of its own.
  for (int i = 0; i < count; ++i)
    std::filesystem::copy_file(Sample("WPSTREAM.DLL"),
                               plugins.File("WPSTREAM" + std::to_string(100 + i) + ".DLL"));
}

// The pane keeps every line of a scan longer than a multi-line edit's usual 4 KB.
TEST(ScanWindow, ThePaneHoldsALargeScanWhole) {
  // Sixty modules produce more than 4096 characters of pane text, as checked below.
  constexpr int kModules = 60;
  testing_support::TempDir plugins;
  CopyTheStreamSample(plugins, kModules);
  ScanSetting setting;
  setting.configuration.Dir = plugins.Path();
  PluginList found;
  SettingsContext context = setting.Context();
  ScanWindow window(nullptr, OwnModuleHandle(), found, context);
  Seen scanned;
  RunScan(window, {Step::Click(kScan), Look(scanned), Step::Click(DID_OK)});
  // The pane's text counts as whole when it has more than 4096 characters and still starts with
  // the first line and ends with the result line.
  EXPECT_GT(scanned.output.size(), 4096u);
  EXPECT_TRUE(scanned.output.starts_with("Quorvex directory=")) << scanned.output.substr(0, 80);
  EXPECT_TRUE(scanned.output.ends_with("\n\n60 plug-ins found"))
      << scanned.output.substr(scanned.output.size() - 80);
}

}  // namespace
}  // namespace quorvex

namespace quorvex {
namespace {

// More lines than the pane shows: as they arrive it scrolls, so the result line is in view.
TEST(ScanWindow, ThePaneFollowsTheLastLine) {
  testing_support::TempDir plugins;
  // Twelve modules give more lines than the pane shows, so the pane has to scroll.
  CopyTheStreamSample(plugins, 12);
  ScanSetting setting;
  setting.configuration.Dir = plugins.Path();
  PluginList found;
  SettingsContext context = setting.Context();
  ScanWindow window(nullptr, OwnModuleHandle(), found, context);
  std::string output;
  LONG first = 0;
  RunScan(window, {Step::Click(kScan),
                   Step::Do("look",
                            [&](HWND dialog) {
                              HWND pane = WinWindowFromID(dialog, kOutput);
                              output = Text(pane);
                              // MLM_QUERYFIRSTCHAR gives the offset of the first character in
                              // view. A value above 0 means the pane has scrolled down.
                              first =
                                  LONGFROMMR(WinSendMsg(pane, MLM_QUERYFIRSTCHAR, MPVOID, MPVOID));
                            }),
                   Step::Click(DID_CANCEL)});
  ASSERT_GT(first, 0) << "the pane scrolled";
  ASSERT_LT(size_t(first), output.size());
  // The text from that offset onwards reaches the result line, which is the last line the scan
  // writes.
  EXPECT_TRUE(output.substr(size_t(first)).ends_with("12 plug-ins found"));
}

}  // namespace
}  // namespace quorvex
