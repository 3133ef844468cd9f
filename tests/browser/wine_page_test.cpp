// Real Win32 plug-ins on a page, hosted through Wine: one that nobody here wrote, and the sample
// page of the main job.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/browser/minibrowser_run.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// The Wine prefix is shared with the other Wine tests of this build.
MinibrowserRun RunWithWine(const std::vector<std::string>& arguments) {
  testing_support::ScopedEnvironment cacheHome("XDG_CACHE_HOME", WINE_CACHE_DIR);
  return RunMinibrowser(arguments);
}

void ExpectInOrder(const std::string& text, const std::vector<std::string>& expected) {
  size_t position = 0;
  for (const std::string& line : expected) {
    size_t found = text.find(line, position);
    ASSERT_NE(found, std::string::npos)
        << "missing \"" << line << "\" after " << position << " in\n"
        << text;
    position = found + line.size();
  }
}

// Wine's own plug-in reads the instance's data as the interface of the browser it was written
// for, and faults in NPP_New on any other: the fault ends its host, not the browser.
TEST(WinePage, ARealPluginThatFaultsInNewEndsOnlyItsHost) {
  TempDir plugins;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  std::filesystem::copy_file(std::string(QUORVEX_FIXTURES_DIR) + "/pe/wine-npmshtml.dll",
                             plugins.File("WPMSHTML.DLL"));
  plugins.Write("QUORVEX.CFG", "LOAD=WPMSHTML.DLL\r\n");
  // The library offers the browser only its own type while LOAD names the module for all.
  std::string page = plugins.Write("page.html",
                                   "<embed type=plugin/win32 width=100 height=50>"
                                   "<embed type=plugin/win32 width=100 height=50>");

  MinibrowserRun run = RunWithWine({"--plugins", plugins.Path(), page});
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.output.find("cannot start Wine"), std::string::npos) << run.output;
  ExpectInOrder(run.output, {"[1] NPP_New plugin/win32", "[2] NPP_New plugin/win32",
                             "[2] NPP_Destroy: 0", "Closed page ", "NP_Shutdown: 0"});
  std::string module = "WPMSHTML.DLL";
  std::string log = plugins.Read("QUORVEX.LOG");
  // The call's line, the fault, the module freed, and the library's own window in its place.
  ExpectInOrder(log, {module + " loaded\r\n", "1) NPP_New: PlugInType=plugin/win32",
                      "1) Exception in NPP_New of ", module + "\r\n", module + " unloaded\r\n",
                      "Quorvex settings loaded\r\n", "2) NPP_New: PlugInType=plugin/win32",
                      "Win32 plug-in closed\r\n"});
  EXPECT_NE(run.output.find("MessageBox [Quorvex] Exception in NPP_New of "), std::string::npos)
      << run.output;
}

// The main job's page: the stream plug-in's Win32 PE form runs through Wine, traced like the
// ELF plug-ins beside it.
TEST(WinePage, TheSamplePageRunsThePeSampleThroughWine) {
  TempDir plugins;
  std::filesystem::copy(SAMPLE_PLUGIN_DIR, plugins.Path(),
                        std::filesystem::copy_options::recursive);
  MinibrowserRun run = RunWithWine({"--plugins", plugins.Path(), "samples/pages/welcome.html"});
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectInOrder(run.output,
                {"[3] NPP_New application/x-quorvex-pe-stream", ": 0",
                 "[3] NPP_Write: 3000 bytes in 3 writes", "[3] Status: WPSTREAM: 3000 bytes",
                 "[3] NPP_Destroy: 0", "NP_Shutdown: 0"});
  std::string log = plugins.Read("QUORVEX.LOG");
  ExpectInOrder(log, {"WPW32STR.DLL loaded\r\n",
                      "3) NPP_New: PlugInType=application/x-quorvex-pe-stream Mode=0x1 ArgC=4\r\n",
                      "3) NPP_Write: ", "3) NPN_Status: Message=WPSTREAM: 3000 bytes",
                      "3) NPP_Destroy\r\n", "WPW32STR.DLL unloaded\r\n"});
}

}  // namespace
