// A hosted module that faults, ends its process or stops answering: the call in progress raises
// the module's fault, its host process is gone, the module is never entered again, and other
// hosted modules go on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/platform/pe_host/hosted_plugin.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace pehosttest {
namespace {

class PeHostFaults : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  void TearDown() override { Os2SetHostedModuleTimeLimit(0); }
  // The Wine prefix in the build's cache, shared by the tests.
  testing_support::ScopedEnvironment wineCache_{"XDG_CACHE_HOME", WINE_CACHE_DIR};
};

void ExpectStarted(HostedPlugin& plugin) {
  NPError entryPoints = NPERR_GENERIC_ERROR;
  NPError initialize = NPERR_GENERIC_ERROR;
  Guarded started = plugin.Start(entryPoints, initialize);
  ASSERT_EQ(started.result, NO_ERROR)
      << "the Win32 host did not start under Wine (exception " << std::hex << started.exception
      << "): Wine cannot run here; its reason is on standard error";
  ASSERT_EQ(entryPoints, NPERR_NO_ERROR);
  ASSERT_EQ(initialize, NPERR_NO_ERROR);
}

TEST_F(PeHostFaults, AFailingHostIsTheFaultOfItsModuleAlone) {
  struct Case {
    const char* how;    // the test plug-in's attribute: fault, exit or hang
    const char* where;  // the call it misbehaves in
    ULONG exception;
  };
  const Case cases[] = {
      {"fault", "new", XCPT_ACCESS_VIOLATION},
      {"exit", "new", XCPT_PROCESS_TERMINATE},
      {"hang", "new", XCPT_PROCESS_TERMINATE},
      {"fault", "write", XCPT_ACCESS_VIOLATION},
  };
  HostedPlugin bystander(PE_TEST_PLUGIN);
  ExpectStarted(bystander);
  NPPluginFuncs bystanderFunctions = bystander.functions();
  NPP_t bystanderInstance{nullptr, &bystanderInstance};
  NPError error = NPERR_GENERIC_ERROR;
  ASSERT_EQ(bystander.New(&bystanderInstance, {}, error).result, NO_ERROR);
  std::vector<int> childrenBefore = ChildProcesses();

  for (const Case& test : cases) {
    SCOPED_TRACE(std::string("[case ") + test.how + " in " + test.where + "]");
    HostedPlugin plugin(PE_TEST_PLUGIN);
    ExpectStarted(plugin);
    // Short for the hang; set once Wine has started, which may take longer from cold.
    Os2SetHostedModuleTimeLimit(1500);
    NPPluginFuncs functions = plugin.functions();
    NPP_t instance{nullptr, &instance};
    Guarded failed;
    if (std::string(test.where) == "new") {
      failed = plugin.New(&instance, {{test.how, test.where}}, error);
    } else {
      ASSERT_EQ(plugin.New(&instance, {{test.how, test.where}}, error).result, NO_ERROR);
      NPStream stream{};
      stream.url = "data";
      uint16_t type = NP_NORMAL;
      char data[] = "abc";
      failed = RunGuardedCall([&] {
        functions.newstream(&instance, const_cast<char*>("text/plain"), &stream, 0, &type);
        functions.write(&instance, &stream, 0, 3, data);
      });
    }
    EXPECT_EQ(failed.result, ERROR_PROTECTION_VIOLATION);
    EXPECT_EQ(failed.exception, test.exception);
    // The host is gone and reaped: only the bystander's host is left.
    EXPECT_EQ(ChildProcesses(), childrenBefore);

    // Never entered again, and no new host is started for it.
    NPP_t later{nullptr, &later};
    NPError again = NPERR_NO_ERROR;
    Guarded refused = RunGuardedCall([&] {
      again = functions.newp(const_cast<char*>("application/x-qvtest"), &later, NP_EMBED, 0,
                             nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(refused.result, NO_ERROR);
    EXPECT_EQ(again, NPERR_GENERIC_ERROR);
    EXPECT_EQ(ChildProcesses(), childrenBefore);

    // The other module goes on.
    NPWindow window{};
    NPError bystanderError = NPERR_GENERIC_ERROR;
    Guarded going = RunGuardedCall(
        [&] { bystanderError = bystanderFunctions.setwindow(&bystanderInstance, &window); });
    EXPECT_EQ(going.result, NO_ERROR);
    EXPECT_EQ(bystanderError, NPERR_NO_ERROR);
    Os2SetHostedModuleTimeLimit(0);
  }
}

TEST_F(PeHostFaults, EndingTheHostEndsItsProcessAndTheModuleStaysShut) {
  std::vector<int> childrenBefore = ChildProcesses();
  HostedPlugin plugin(PE_TEST_PLUGIN);
  ExpectStarted(plugin);
  EXPECT_EQ(ChildProcesses().size(), childrenBefore.size() + 1);
  os2host::EndPeHost(plugin.host());
  EXPECT_EQ(ChildProcesses(), childrenBefore);
  NPP_t instance{nullptr, &instance};
  NPError error = NPERR_NO_ERROR;
  Guarded refused = plugin.New(&instance, {}, error);
  EXPECT_EQ(refused.result, NO_ERROR);
  EXPECT_EQ(error, NPERR_GENERIC_ERROR);
  EXPECT_EQ(ChildProcesses(), childrenBefore);
}

// Wine's own NPAPI plug-in: it starts, but its NPP_New takes our instance for the browser it
// was written for and faults. The fault is caught in the host; no debugger starts.
TEST_F(PeHostFaults, WinesOwnPluginStartsAndItsFaultInNewIsContained) {
  std::string fixture = std::string(QUORVEX_FIXTURES_DIR) + "/pe/wine-npmshtml.dll";
  ASSERT_TRUE(std::filesystem::exists(fixture)) << fixture;
  std::vector<int> childrenBefore = ChildProcesses();
  HostedPlugin plugin(fixture);
  ExpectStarted(plugin);
  NPP_t instance{nullptr, &instance};
  NPError error = NPERR_NO_ERROR;
  Guarded created = plugin.New(&instance, {{"type", "application/x-oleobject"}}, error,
                               "application/x-oleobject");
  EXPECT_EQ(created.result, ERROR_PROTECTION_VIOLATION);
  EXPECT_EQ(created.exception, XCPT_ACCESS_VIOLATION);
  EXPECT_EQ(ChildProcesses(), childrenBefore);
}

// The first host of a user makes the Wine prefix in the cache directory and says so once, when
// the making starts and when it ends.
TEST_F(PeHostFaults, ThePrefixIsMadeOnFirstUseAndReportedOnce) {
  testing_support::TempDir freshCache("pe_host_fresh_cache");
  const std::string& cache = freshCache.Path();
  testing_support::ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache);
  std::string reports;
  for (int round = 0; round < 2; ++round) {
    ::testing::internal::CaptureStderr();
    HostedPlugin plugin(PE_TEST_PLUGIN);
    ExpectStarted(plugin);
    reports += ::testing::internal::GetCapturedStderr();
  }
  const std::string prefix = cache + "/quorvex/wine";
  EXPECT_EQ(reports.rfind("Making the Wine prefix for Win32 plug-ins in " + prefix +
                              " (this takes some seconds)\nCreated the Wine prefix for Win32 "
                              "plug-ins in " +
                              prefix + " (",
                          0),
            0u)
      << reports;
  EXPECT_TRUE(reports.ends_with(" s)\n")) << reports;
  EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 2) << reports;
  std::ifstream registry(cache + "/quorvex/wine/system.reg");
  std::stringstream text;
  text << registry.rdbuf();
  std::string content = text.str();
  size_t aeDebug = content.find("\\\\AeDebug]");
  ASSERT_NE(aeDebug, std::string::npos);
  std::string section = content.substr(aeDebug, content.find("\n\n", aeDebug) - aeDebug);
  EXPECT_EQ(section.find("\"Debugger\""), std::string::npos) << section;
}

}  // namespace
}  // namespace pehosttest
