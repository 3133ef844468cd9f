// The browser stand-in as a user runs it: a plug-in directory, a page, the printed events.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "registry/plugin_record.h"
#include "registry/registration_file.h"
#include "tests/browser/minibrowser_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(MinibrowserSession, LoadsTheLibraryOpensThePageAndShutsDown) {
  TempDir plugins;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  plugins.Write("QUORVEX.CFG", "USELOGFILE=ON\r\n");
  plugins.Write("README.DLL", "not a module");
  std::string page = plugins.Write("page.html", "<html><body>text</body></html>");

  MinibrowserRun run = RunMinibrowser({"--plugins", plugins.Path(), page});
  EXPECT_EQ(run.status, 0) << run.output;
  const char* expectedInOrder[] = {
      "Skipped ",
      "README.DLL",
      "Loaded ",
      "QUORVEX.DLL: plugin/win32 (Win32 Plug-in; W32), version 1.0.4.0",
      "NP_GetEntryPoints: 0",
      "NP_Initialize: 0",
      "Opened page ",
      ": 0 embeds",
      "Closed page ",
      "NP_Shutdown: 0",
      "Unloaded ",
  };
  size_t position = 0;
  for (const char* expected : expectedInOrder) {
    size_t found = run.output.find(expected, position);
    ASSERT_NE(found, std::string::npos) << "missing \"" << expected << "\" in\n" << run.output;
    position = found;
  }
  std::string log = plugins.Read("QUORVEX.LOG");
  EXPECT_NE(log.find("\r\n\r\nNP_GetEntryPoints\r\nNP_Initialize\r\nNP_Shutdown\r\n"
                     "Win32 plug-in closed\r\n"),
            std::string::npos)
      << log;
}

// The sample page through the library into both sample plug-ins, registered in WIN32.
TEST(MinibrowserSession, SamplePageRunsTheSamplePluginsThroughTheLibrary) {
  TempDir plugins;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  plugins.Write("QUORVEX.CFG", "DIR=WIN32\r\n");
  std::filesystem::create_directory(plugins.File("WIN32"));
  quorvex::PluginList list;
  struct Sample {
    const char* path;
    const char* type;
  } samples[] = {{WPSTREAM_PATH, "application/x-quorvex-stream"},
                 {WPCALLER_PATH, "application/x-quorvex-caller"}};
  for (const Sample& sample : samples) {
    list.push_back(std::make_unique<quorvex::PluginRecord>(
        quorvex::Text("1.0.2.0"), quorvex::Text(sample.type), quorvex::Text("Sample"),
        quorvex::Text("qvs")));
    list.back()->SetModulePath(std::string(sample.path));
  }
  ASSERT_TRUE(quorvex::WriteRegistration(plugins.File("WIN32/QUORVEX.REG"), list));

  MinibrowserRun run = RunMinibrowser({"--plugins", plugins.Path(), "samples/pages/welcome.html"});
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* expected :
       {"NP_GetPluginData: plugin/win32|application/x-quorvex-stream|application/x-quorvex-caller",
        "[1] NPP_New application/x-quorvex-stream", "[1] NPP_Write: 3000 bytes in 3 writes",
        "[1] Status: WPSTREAM: 3000 bytes", "[2] NPP_New application/x-quorvex-caller",
        "[2] GetURL sample-notes.txt", "[2] NPP_Destroy: 0"}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n" << run.output;
  }
  std::string log = plugins.Read("QUORVEX.LOG");
  // The caller's calls during its NPP_New stand between the call line and its result line.
  std::string callerStart =
      "2) NPP_New: PlugInType=application/x-quorvex-caller Mode=0x1 ArgC=4\r\n";
  size_t start = log.find(callerStart);
  ASSERT_NE(start, std::string::npos) << log;
  size_t alloc = log.find("NPN_MemAlloc: Size=0x", start);
  // Not registered yet: no prefix, and result lines without indentation.
  size_t agent = log.find("\r\nNPN_UserAgent\r\nResult: Mozilla/", start);
  size_t result = log.find("\r\n   Result: 0x0\r\n", start);
  EXPECT_LT(alloc, result) << log;
  EXPECT_LT(agent, result) << log;
  EXPECT_NE(log.find("WPSTREAM.DLL unloaded"), std::string::npos) << log;
}

// A plug-in that faults while it takes its stream: the page finishes, the sample beside it gets
// its data, and the log and the box say what happened.
TEST(MinibrowserSession, APluginThatFaultsEndsOnlyItself) {
  TempDir plugins;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  plugins.Write("QUORVEX.CFG", "DIR=WIN32\r\n");
  std::filesystem::create_directory(plugins.File("WIN32"));
  quorvex::PluginList list;
  struct Plugin {
    const char* path;
    const char* type;
  } registered[] = {{WPMISBEHAVE_PATH, "application/x-misbehave"},
                    {WPSTREAM_PATH, "application/x-quorvex-stream"}};
  for (const Plugin& plugin : registered) {
    list.push_back(
        std::make_unique<quorvex::PluginRecord>(quorvex::Text("1.0"), quorvex::Text(plugin.type),
                                                quorvex::Text("Test"), quorvex::Text("tst")));
    list.back()->SetModulePath(std::string(plugin.path));
  }
  ASSERT_TRUE(quorvex::WriteRegistration(plugins.File("WIN32/QUORVEX.REG"), list));
  plugins.Write("data.txt", std::string(3000, 'q'));
  std::string page =
      plugins.Write("page.html",
                    "<embed type=application/x-misbehave src=data.txt MISBEHAVE=NPP_Write=fault>"
                    "<embed type=application/x-quorvex-stream src=data.txt>");

  MinibrowserRun run = RunMinibrowser({"--plugins", plugins.Path(), page});
  EXPECT_EQ(run.status, 0) << run.output;
  std::string fault = "Exception in NPP_Write of " + std::string(WPMISBEHAVE_PATH);
  for (const std::string& expected :
       {"MessageBox [Quorvex] " + fault, std::string("[2] Status: WPSTREAM: 3000 bytes"),
        std::string("Closed page "), std::string("NP_Shutdown: 0")}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n" << run.output;
  }
  std::string log = plugins.Read("QUORVEX.LOG");
  EXPECT_NE(log.find("\r\n1) " + fault + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(WPMISBEHAVE_PATH) + " unloaded"), std::string::npos) << log;
}

// A page naming a device or a directory as an EMBED's source: nothing to deliver, no hang.
TEST(MinibrowserSession, SourcesThatAreNoRegularFilesAreNotFetched) {
  TempDir plugins;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  plugins.Write("QUORVEX.CFG", "DIR=WIN32\r\n");
  std::filesystem::create_directory(plugins.File("WIN32"));
  quorvex::PluginList list;
  list.push_back(std::make_unique<quorvex::PluginRecord>(
      quorvex::Text("1.0.2.0"), quorvex::Text("application/x-quorvex-stream"),
      quorvex::Text("Sample"), quorvex::Text("qvs")));
  list.back()->SetModulePath(std::string(WPSTREAM_PATH));
  ASSERT_TRUE(quorvex::WriteRegistration(plugins.File("WIN32/QUORVEX.REG"), list));
  std::string page = plugins.Write("page.html",
                                   "<embed type=application/x-quorvex-stream src=/dev/zero>"
                                   "<embed type=application/x-quorvex-stream src=WIN32>");

  MinibrowserRun run = RunMinibrowser({"--plugins", plugins.Path(), page});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[1] /dev/zero: cannot be fetched"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[2] WIN32: cannot be fetched"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("NPP_NewStream"), std::string::npos) << run.output;
}

// A plug-in folder moved after Dravinel ran: QUORVEX.REG names modules that are gone, while DIR
// holds modules of their names. The user is told once, in the log and the box, what to do.
TEST(MinibrowserSession, AMovedPluginFolderIsSaidOnce) {
  TempDir plugins;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  plugins.Write("QUORVEX.CFG", "DIR=WIN32\r\n");
  std::filesystem::create_directory(plugins.File("WIN32"));
  std::filesystem::copy_file(WPSTREAM_PATH, plugins.File("WIN32/WPSTREAM.DLL"));
  std::string before = plugins.File("before/WIN32/WPSTREAM.DLL");
  quorvex::PluginList list;
  list.push_back(std::make_unique<quorvex::PluginRecord>(
      quorvex::Text("1.0.2.0"), quorvex::Text("application/x-quorvex-stream"),
      quorvex::Text("Sample"), quorvex::Text("qvs")));
  list.back()->SetModulePath(before);
  ASSERT_TRUE(quorvex::WriteRegistration(plugins.File("WIN32/QUORVEX.REG"), list));
  std::string page = plugins.Write("page.html",
                                   "<embed type=application/x-quorvex-stream>"
                                   "<embed type=application/x-quorvex-stream>");

  MinibrowserRun run = RunMinibrowser({"--plugins", plugins.Path(), page});
  EXPECT_EQ(run.status, 0) << run.output;
  // DIR's module is named as Quorvex names DIR: in OS/2 form.
  std::string said = "MessageBox [Quorvex] " + before + " is not there, but ";
  std::string advice =
      "WPSTREAM.DLL is: QUORVEX.REG names the plug-ins of another folder; run Dravinel again";
  size_t first = run.output.find(said);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(advice, first), run.output.find('\n', first) - advice.size())
      << run.output;
  EXPECT_EQ(run.output.find(said, first + 1), std::string::npos) << "said once\n" << run.output;
  std::string log = plugins.Read("QUORVEX.LOG");
  EXPECT_NE(log.find(advice + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Can't load " + before + "! Error: 2"), std::string::npos) << log;
}

TEST(MinibrowserSession, UsageAndMissingPage) {
  EXPECT_EQ(RunMinibrowser({}).status, 2);
  EXPECT_EQ(RunMinibrowser({"--bogus", "x.html"}).status, 2);
  TempDir plugins;
  MinibrowserRun missing = RunMinibrowser({"--plugins", plugins.Path(), plugins.File("none.html")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("Cannot open page"), std::string::npos) << missing.output;
}

}  // namespace
