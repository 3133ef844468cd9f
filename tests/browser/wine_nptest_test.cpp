// A browser vendor's NPAPI test plug-in, registered by Dravinel and run through Wine on a page:
// what its README says each EMBED attribute makes it do, seen in what reaches the browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/browser/minibrowser_run.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

const std::string kNptest = std::string(QUORVEX_FIXTURES_DIR) + "/pe/mozilla-nptest/NPTEST.DLL";

// A plug-in directory with the library and the test plug-in as WIN32\WPTEST.DLL, registered by
// Dravinel as a user registers it.
class NptestDirectory {
 public:
  NptestDirectory() {
    std::filesystem::copy_file(QUORVEX_DLL_PATH, dir.File("QUORVEX.DLL"));
    dir.Write("QUORVEX.CFG",
              "USELOGFILE=ON\r\nDETAILEDLOG=ON\r\nSHOWRESULTS=ON\r\nSHOWERRORS=ON\r\nDIR=WIN32\r\n");
    std::filesystem::create_directory(dir.File("WIN32"));
    std::filesystem::copy_file(kNptest, dir.File("WIN32/WPTEST.DLL"));
    testing_support::ProgramRun registered = testing_support::RunProgram(
        std::string(QUORVEX_BIN_DIR) + "/dravinel", {dir.Path()}, dir.Path());
    EXPECT_EQ(registered.status, 0) << registered.screen << registered.errors;
  }
  MinibrowserRun Run(const std::string& embeds) {
    dir.Write("sent.txt", "hello");
    dir.Write("other.txt", "fetched");
    std::string page = dir.Write("page.html", embeds);
    testing_support::ScopedEnvironment cacheHome("XDG_CACHE_HOME", WINE_CACHE_DIR);
    return RunMinibrowser({"--plugins", dir.Path(), page});
  }

  TempDir dir;
};

TEST(WineNptest, StartsAndAnswersThroughItsResultFrame) {
  struct Case {
    const char* name;
    const char* attributes;  // besides the type and size
    std::string expected;    // a line the browser prints
  } cases[] = {
      {"received text sent back", "src=sent.txt frame=result",
       "[1] GetURL data:text/html,hello into window result"},
      {"a failing NPP_Write", "src=sent.txt frame=result functiontofail=npp_write",
       "[1] GetURL data:text/html,pass into window result"},
      {"the notification of NPN_GetURLNotify", "frame=result geturlnotify=other.txt",
       "[1] GetURL data:text/html,fetched into window result"},
      {"a post of the received data", "src=sent.txt frame=result posturl=other.txt postmode=frame",
       "[1] PostURL other.txt (5 bytes) target result"},
  };
  for (const Case& c : cases) {
    NptestDirectory plugins;
    MinibrowserRun run = plugins.Run(std::string("<embed type=application/x-test width=100 "
                                                 "height=50 ") +
                                     c.attributes + ">");
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find("[1] NPP_New application/x-test in "), std::string::npos)
        << c.name << "\n"
        << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find("[1] NPP_Destroy: 0"), std::string::npos) << c.name;
    std::string log = plugins.dir.Read("QUORVEX.LOG");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << c.name << "\n" << log;
    EXPECT_EQ(log.find("failed!"), std::string::npos) << c.name << "\n" << log;
    EXPECT_NE(log.find("WPTEST.DLL unloaded"), std::string::npos) << c.name << "\n" << log;
  }
}

}  // namespace
