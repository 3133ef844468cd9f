// Starting a module's host: forwarders for any number of modules, a Wine prefix that is checked
// and mended, and causes outside the module (no cache directory, a Wine that cannot run the host)
// that are told as what they are and never count as the module's fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "tests/platform/pe_host/hosted_plugin.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace pehosttest {
namespace {

namespace fs = std::filesystem;

class PeHostStart : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  // The Wine prefix in the build's cache, shared by the tests; only read here.
  testing_support::ScopedEnvironment wineCache_{"XDG_CACHE_HOME", WINE_CACHE_DIR};
};

Guarded StartPlugin(HostedPlugin& plugin) {
  NPError entryPoints = NPERR_GENERIC_ERROR;
  NPError initialize = NPERR_GENERIC_ERROR;
  Guarded started = plugin.Start(entryPoints, initialize);
  if (started.result == NO_ERROR && (entryPoints != NPERR_NO_ERROR || initialize != NPERR_NO_ERROR))
    started.result = ERROR_INVALID_FUNCTION;
  return started;
}

void ExpectStarted(HostedPlugin& plugin) {
  Guarded started = StartPlugin(plugin);
  ASSERT_EQ(started.result, NO_ERROR)
      << "the Win32 host did not start under Wine (exception " << std::hex << started.exception
      << "): Wine cannot run here; its reason is on standard error";
}

// A wine64 in front of the real one that fails the given number of starts as a Wine whose server
// is shutting down does, then hands over.
class FailingWine {
 public:
  explicit FailingWine(int failures) {
    std::string script =
        "#!/bin/sh\n"
        "count=$(cat '" +
        directory_.File("count") +
        "' 2>/dev/null || echo 0)\n"
        "if [ \"$count\" -lt " +
        std::to_string(failures) +
        " ]; then\n"
        "  echo $((count + 1)) > '" +
        directory_.File("count") +
        "'\n"
        "  echo 'wine client error:0: recvmsg: Connection reset by peer' >&2\n"
        "  exit 1\n"
        "fi\n"
        "exec /usr/lib/wine/wine64 \"$@\"\n";
    fs::permissions(directory_.Write("wine64", script), fs::perms::owner_all);
  }
  const std::string& Directory() const { return directory_.Path(); }
  int Failed() const {
    std::string count = directory_.Read("count");
    return count.empty() ? 0 : std::stoi(count);
  }

 private:
  testing_support::TempDir directory_{"failing_wine"};
};

std::string PathWith(const std::string& directory) {
  const char* path = std::getenv("PATH");
  return directory + ":" + (path != nullptr ? path : "");
}

// The forwarders of a module are made when it needs them: the fortieth module hosted at once
// starts like the first, each with entry points of its own.
TEST_F(PeHostStart, EveryModuleHostedAtOnceHasForwardersOfItsOwn) {
  std::vector<std::shared_ptr<os2host::PeHost>> others;
  std::set<PFN> entries;
  for (int module = 0; module < 39; ++module) {
    others.push_back(os2host::CreatePeHost(PE_TEST_PLUGIN));
    entries.insert(os2host::PeHostForwarder(others.back(), "NP_GetEntryPoints"));
    entries.insert(os2host::PeHostForwarder(others.back(), "NP_Shutdown"));
  }
  EXPECT_EQ(entries.size(), 2 * others.size());
  HostedPlugin plugin(PE_TEST_PLUGIN);
  ExpectStarted(plugin);
  NPP_t instance{nullptr, &instance};
  NPError error = NPERR_GENERIC_ERROR;
  EXPECT_EQ(plugin.New(&instance, {}, error).result, NO_ERROR);
  EXPECT_EQ(error, NPERR_NO_ERROR);
  // A module that was never started answers through its own forwarder, without a host.
  std::vector<int> children = ChildProcesses();
  os2host::EndPeHost(*others.back());
  auto shutdown =
      reinterpret_cast<NP_ShutdownProc>(os2host::PeHostForwarder(others.back(), "NP_Shutdown"));
  NPError shutdownError = NPERR_NO_ERROR;
  EXPECT_EQ(RunGuardedCall([&] { shutdownError = shutdown(); }).result, NO_ERROR);
  EXPECT_EQ(shutdownError, NPERR_GENERIC_ERROR);
  EXPECT_EQ(ChildProcesses(), children);
}

// A host that cannot start for a cause outside the module raises XCPT_HOST_UNAVAILABLE with the
// cause told; the module is not marked faulted and starts once the cause is gone.
TEST_F(PeHostStart, AHostThatCannotStartIsNoFaultOfTheModule) {
  {
    HostedPlugin warm(PE_TEST_PLUGIN);  // the shared prefix is made before Wine is broken
    ExpectStarted(warm);
  }
  testing_support::TempDir scratch("pe_host_environment");
  std::string file = scratch.Write("cache", "not a directory");
  FailingWine brokenWine(1000);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string cause;
  };
  const Case cases[] = {
      {"a cache path that is a file",
       {{"XDG_CACHE_HOME", file}},
       "cannot make the Wine prefix in " + file + "/quorvex/wine: " + file +
           "/quorvex: Not a directory"},
      {"no cache directory",
       {{"XDG_CACHE_HOME", ""}, {"HOME", ""}},
       "cannot make the Wine prefix: neither XDG_CACHE_HOME nor HOME names a cache directory"},
      {"a Wine that cannot run the host",
       {{"PATH", PathWith(brokenWine.Directory())}},
       "Wine ended the host before it started, twice"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    HostedPlugin plugin(PE_TEST_PLUGIN);
    std::string reported;
    {
      std::vector<std::unique_ptr<testing_support::ScopedEnvironment>> environment;
      for (const auto& [name, value] : test.environment)
        environment.push_back(std::make_unique<testing_support::ScopedEnvironment>(name, value));
      ::testing::internal::CaptureStderr();
      Guarded failed = StartPlugin(plugin);
      reported = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(failed.result, ERROR_PROTECTION_VIOLATION);
      EXPECT_EQ(failed.exception, XCPT_HOST_UNAVAILABLE);
    }
    EXPECT_EQ(Os2QueryHostProblem(), test.cause);
    // Wine's own complaint may come before it.
    std::string line = "Win32 host of " + std::string(PE_TEST_PLUGIN) + ": " + test.cause + "\n";
    EXPECT_TRUE(reported.ends_with(line)) << reported;
    ExpectStarted(plugin);
    EXPECT_EQ(Os2QueryHostProblem(), "");
  }
  EXPECT_EQ(brokenWine.Failed(), 2);
}

// A Wine server shutting down as a host connects ends that host before its first word; the host
// is started once more, and the module never hears of it.
TEST_F(PeHostStart, AHostEndedByAWineServerGoingAwayIsStartedAgain) {
  {
    HostedPlugin warm(PE_TEST_PLUGIN);
    ExpectStarted(warm);
  }
  FailingWine goingAway(1);
  testing_support::ScopedEnvironment path("PATH", PathWith(goingAway.Directory()));
  HostedPlugin plugin(PE_TEST_PLUGIN);
  ExpectStarted(plugin);
  EXPECT_EQ(goingAway.Failed(), 1);
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A prefix that no longer works is found at its first use in a process and made again, with its
// debugger off; standard error says why and when the making starts and ends.
TEST_F(PeHostStart, ADamagedPrefixIsMadeAgainAtItsFirstUse) {
  {
    HostedPlugin warm(PE_TEST_PLUGIN);
    ExpectStarted(warm);
  }
  const fs::path shared = fs::path(WINE_CACHE_DIR) / "quorvex" / "wine";
  struct Case {
    const char* damage;
    std::function<void(const fs::path&)> inflict;
  };
  const Case cases[] = {
      {"user.reg is damaged",
       [](const fs::path& prefix) { std::ofstream(prefix / "user.reg") << "garbage"; }},
      {"drive Z: is missing", [](const fs::path& prefix) { fs::remove(prefix / "dosdevices/z:"); }},
      {"its debugger is switched on",
       [](const fs::path& prefix) {
         std::string system = FileText(prefix / "system.reg");
         size_t aeDebug = system.find("\\\\AeDebug]");
         size_t line = system.find('\n', aeDebug);
         system.insert(line + 1, "\"Debugger\"=\"winedbg --auto %ld %ld\"\n");
         std::ofstream(prefix / "system.reg", std::ios::binary) << system;
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.damage);
    testing_support::TempDir cache("pe_host_damaged_prefix");
    const fs::path prefix = fs::path(cache.Path()) / "quorvex" / "wine";
    fs::create_directories(prefix.parent_path());
    fs::copy(shared, prefix, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    test.inflict(prefix);
    testing_support::ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.Path());
    ::testing::internal::CaptureStderr();
    {
      HostedPlugin plugin(PE_TEST_PLUGIN);
      ExpectStarted(plugin);
    }
    std::string reported = ::testing::internal::GetCapturedStderr();
    std::string said = "The Wine prefix in " + prefix.string() + " does not work (" + test.damage +
                       "); making it again\nMaking the Wine prefix for Win32 plug-ins in " +
                       prefix.string() + " (this takes some seconds)\nCreated the Wine prefix";
    EXPECT_EQ(reported.rfind(said, 0), 0u) << reported;
    EXPECT_TRUE(fs::is_symlink(prefix / "dosdevices/z:"));
    std::string system = FileText(prefix / "system.reg");
    size_t aeDebug = system.find("\\\\AeDebug]");
    ASSERT_NE(aeDebug, std::string::npos);
    EXPECT_EQ(system.substr(aeDebug, system.find("\n\n", aeDebug) - aeDebug).find("\"Debugger\""),
              std::string::npos);
  }
}

}  // namespace
}  // namespace pehosttest
