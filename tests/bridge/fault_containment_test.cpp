// A plug-in that faults, throws or calls back at the wrong moment never ends the browser: each
// call into a module is guarded, a module that faulted is never entered again and is freed
// without its NP_Shutdown, and a module is never freed while its code is on the stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/bridge/hosting_session.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace hosting {
namespace {

const std::string kMisbehave = TestModule("WPMISBEHAVE.DLL");
const std::string kRecordModule = TestModule("WPRECORD.DLL");
constexpr const char* kMisbehaveType = "application/x-misbehave";
constexpr const char* kRecordType = "application/x-record";

// WPMISBEHAVE and WPRECORD registered side by side; the environment's choices for the module's
// own entries last as long as the session.
class FaultSession : public HostingSession {
 public:
  explicit FaultSession(const std::string& environment = "", const std::string& cfg = "")
      : HostingSession("DIR=WIN32\r\n" + cfg,
                       {{kMisbehave, kMisbehaveType}, {kRecordModule, kRecordType}}),
        misbehaviour_("WPMISBEHAVE", environment) {
    testing::internal::CaptureStderr();  // the boxes' lines
  }
  ~FaultSession() { testing::internal::GetCapturedStderr(); }
  NPError NewMisbehaving(NPP instance, const std::string& misbehave, const std::string& text = "") {
    return New(instance, kMisbehaveType, {{"MISBEHAVE", misbehave}, {"TEXT", text}});
  }

 private:
  testing_support::ScopedEnvironment misbehaviour_;
};

// One call of each entry on an instance, its result widened; -2 stands for no result.
struct EntryCall {
  const char* entry;
  std::function<int32_t(NPPluginFuncs&, NPP)> call;
  int32_t faultResult;    // what the faulting call answers
  int32_t missingResult;  // what later calls answer, as for a missing entry
};

std::vector<EntryCall> EntryCalls() {
  static NPStream stream{};
  static NPWindow window{};
  static NPPrint print{};
  static char bytes[8] = "payload";
  return {
      {"NPP_SetWindow", [](NPPluginFuncs& f, NPP i) { return int32_t(f.setwindow(i, &window)); },
       NPERR_GENERIC_ERROR, 0},
      {"NPP_NewStream",
       [](NPPluginFuncs& f, NPP i) {
         uint16_t type = NP_NORMAL;
         return int32_t(f.newstream(i, const_cast<char*>("text/plain"), &stream, 0, &type));
       },
       NPERR_GENERIC_ERROR, 0},
      {"NPP_DestroyStream",
       [](NPPluginFuncs& f, NPP i) { return int32_t(f.destroystream(i, &stream, NPRES_DONE)); },
       NPERR_GENERIC_ERROR, 0},
      {"NPP_StreamAsFile",
       [](NPPluginFuncs& f, NPP i) {
         f.asfile(i, &stream, "C:\\FILE.TXT");
         return -2;
       },
       -2, -2},
      {"NPP_WriteReady", [](NPPluginFuncs& f, NPP i) { return f.writeready(i, &stream); }, -1,
       0x0FFFFFFF},
      {"NPP_Write", [](NPPluginFuncs& f, NPP i) { return f.write(i, &stream, 0, 7, bytes); }, -1,
       0},
      {"NPP_Print",
       [](NPPluginFuncs& f, NPP i) {
         f.print(i, &print);
         return -2;
       },
       -2, -2},
      {"NPP_HandleEvent", [](NPPluginFuncs& f, NPP i) { return int32_t(f.event(i, nullptr)); }, 0,
       0},
      {"NPP_URLNotify",
       [](NPPluginFuncs& f, NPP i) {
         f.urlnotify(i, "http://h/", NPRES_DONE, nullptr);
         return -2;
       },
       -2, -2},
  };
}

TEST(FaultContainment, AFaultInAnEntryEndsOnlyThatModule) {
  for (const char* action : {"fault", "throw"}) {
    for (const EntryCall& entry : EntryCalls()) {
      SCOPED_TRACE(std::string(entry.entry) + "=" + action);
      // Were NP_Shutdown or NPP_Destroy entered after the fault, they would fault too.
      FaultSession session("NP_Shutdown=fault NPP_Destroy=fault");
      session.Start();
      NPP_t faulting{}, other{};
      ASSERT_EQ(session.NewMisbehaving(&faulting, std::string(entry.entry) + "=" + action), 0);
      ASSERT_EQ(session.New(&other, kRecordType), 0);
      EXPECT_EQ(entry.call(session.functions, &faulting), entry.faultResult);
      EXPECT_EQ(entry.call(session.functions, &faulting), entry.missingResult);
      // The other plug-in goes on: its module is still entered.
      const std::string served = std::string(entry.entry) + " #";
      size_t before = Count(session.Recorded(), served);
      entry.call(session.functions, &other);
      EXPECT_EQ(Count(session.Recorded(), served), before + 1);
      EXPECT_EQ(session.Destroy(&faulting), NPERR_NO_ERROR);
      EXPECT_EQ(session.Destroy(&other), NPERR_NO_ERROR);
      session.Stop();

      std::string fault = "Exception in " + std::string(entry.entry) + " of " + kMisbehave;
      std::string log = session.Log();
      EXPECT_EQ(Count(log, "Exception in"), 1u) << log;
      // The detailed line of NPP_WriteReady begins "NPP_WriteRead: ".
      std::string name = entry.entry;
      std::string callLine = "1) " + (name == "NPP_WriteReady" ? "NPP_WriteRead" : name);
      size_t call = log.find(callLine);
      ASSERT_NE(call, std::string::npos) << log;
      size_t lineEnd = log.find("\r\n", call);
      EXPECT_EQ(log.substr(lineEnd + 2, 3 + fault.size() + 2), "1) " + fault + "\r\n") << log;
      EXPECT_NE(log.find("1) NPP_Destroy\r\n" + kMisbehave + " unloaded\r\n"), std::string::npos)
          << log;
      EXPECT_EQ(session.Boxes(), std::vector<std::string>{"Quorvex: " + fault});
      EXPECT_EQ(Count(session.Recorded(), "NPP_Destroy #"), 1u);
    }
  }
}

TEST(FaultContainment, AFaultWhileStartingFallsBackAndFreesTheModule) {
  struct Case {
    const char* environment;  // for the module's own entries
    const char* misbehave;    // for the instance
    const char* call;
  } cases[] = {
      {"NP_GetEntryPoints=fault", "", "NP_GetEntryPoints"},
      {"NP_Initialize=fault", "", "NP_Initialize"},
      {"NP_Initialize=throw", "", "NP_Initialize"},
      {"", "NPP_New=fault", "NPP_New"},
  };
  for (const Case& c : cases) {
    for (bool cache : {false, true}) {
      SCOPED_TRACE(std::string(c.environment) + c.misbehave + (cache ? " with DLLCACHE" : ""));
      FaultSession session(c.environment, std::string("LOADSETTINGSONERROR=NO\r\nDLLCACHE=") +
                                              (cache ? "ON" : "OFF") + "\r\n");
      session.Start();
      NPP_t first{}, second{};
      NPError expected =
          std::string(c.call) == "NPP_New" ? NPERR_GENERIC_ERROR : NPERR_MODULE_LOAD_FAILED_ERROR;
      EXPECT_EQ(session.NewMisbehaving(&first, c.misbehave), expected);
      // Not kept, and not loaded again: the next instance falls back as for a module that
      // cannot be loaded.
      EXPECT_EQ(session.NewMisbehaving(&second, c.misbehave), NPERR_MODULE_LOAD_FAILED_ERROR);
      std::string prefix = std::string(c.call) == "NPP_New" ? "1) " : "";
      std::string fault = "Exception in " + std::string(c.call) + " of " + kMisbehave;
      std::string log = session.Log();
      EXPECT_EQ(Count(log, prefix + fault + "\r\n" + kMisbehave + " unloaded\r\n"), 1u) << log;
      EXPECT_EQ(Count(log, kMisbehave + " loaded"), 1u) << log;
      EXPECT_EQ(Count(log, kMisbehave + " faulted earlier, not loaded\r\n"), 1u) << log;
      EXPECT_EQ(Count(log, " cached"), 0u) << log;
      EXPECT_EQ(Count(log, "NPP_New failed"), 0u) << log;
      EXPECT_EQ(session.Boxes(), std::vector<std::string>(1, "Quorvex: " + fault));
    }
  }
  // With the fallback, the library's own window takes the faulting plug-in's place.
  FaultSession fallback("NP_Initialize=fault");
  fallback.Start();
  NPP_t instance{};
  EXPECT_EQ(fallback.NewMisbehaving(&instance, ""), NPERR_NO_ERROR);
  EXPECT_NE(fallback.Log().find(kMisbehave + " unloaded\r\nLoading Quorvex plug-in\r\n"),
            std::string::npos)
      << fallback.Log();
  EXPECT_EQ(fallback.Destroy(&instance), NPERR_NO_ERROR);
}

// A module file that faulted is not loaded again while the library stays loaded: a later
// instance falls back as for a module that cannot be loaded. A changed file is tried again.
TEST(FaultContainment, AFaultedModuleFileIsNotLoadedAgainUntilItChanges) {
  testing_support::TempDir directory("faulted_module");
  const std::string module = directory.File("WPMISBEHAVE.DLL");
  std::filesystem::copy_file(kMisbehave, module);
  HostingSession session("DIR=WIN32\r\n", {{module, kMisbehaveType}});
  session.Start();
  NPP_t faulting{}, later{}, changed{};
  // The library's own window takes its place, and the later instance's.
  EXPECT_EQ(session.New(&faulting, kMisbehaveType, {{"MISBEHAVE", "NPP_New=fault"}}),
            NPERR_NO_ERROR);
  EXPECT_EQ(session.New(&later, kMisbehaveType), NPERR_NO_ERROR);
  std::string log = session.Log();
  EXPECT_NE(log.find(module + " faulted earlier, not loaded\r\nLoading Quorvex plug-in\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Count(log, module + " loaded"), 1u) << log;
  EXPECT_EQ(session.Destroy(&later), NPERR_NO_ERROR);
  EXPECT_EQ(session.Destroy(&faulting), NPERR_NO_ERROR);

  std::ofstream(module, std::ios::binary | std::ios::app) << "a new build";
  EXPECT_EQ(session.New(&changed, kMisbehaveType), NPERR_NO_ERROR);
  log = session.Log();
  EXPECT_EQ(Count(log, module + " loaded"), 2u) << log;
  EXPECT_EQ(Count(log, "faulted earlier"), 1u) << log;
  EXPECT_EQ(session.Destroy(&changed), NPERR_NO_ERROR);
}

// A Win32 module whose host cannot be started for a cause outside it: the cause is told in the
// log and the box, and the module is not marked faulted, so a later instance tries again.
TEST(FaultContainment, AHostThatCannotStartIsNotTheModulesFault) {
  testing_support::TempDir directory("unusable_cache");
  const std::string cache = directory.Write("cache", "a file, not a directory");
  testing_support::ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache);
  const std::string module = TestModule("NPQVTEST.DLL");
  HostingSession session("DIR=WIN32\r\nLOADSETTINGSONERROR=NO\r\n",
                         {{module, "application/x-qvtest"}});
  session.Start();
  testing::internal::CaptureStderr();
  NPP_t first{}, second{};
  EXPECT_EQ(session.New(&first, "application/x-qvtest"), NPERR_MODULE_LOAD_FAILED_ERROR);
  EXPECT_EQ(session.New(&second, "application/x-qvtest"), NPERR_MODULE_LOAD_FAILED_ERROR);
  testing::internal::GetCapturedStderr();
  const std::string cause = "Can't start the Win32 host of " + module +
                            ": cannot make the Wine prefix in " + cache +
                            "/quorvex/wine: " + cache + "/quorvex: Not a directory";
  std::string log = session.Log();
  EXPECT_EQ(Count(log, cause + "\r\n" + module + " unloaded\r\n"), 2u) << log;
  EXPECT_EQ(Count(log, "Exception in"), 0u) << log;
  EXPECT_EQ(Count(log, "faulted earlier"), 0u) << log;
  EXPECT_EQ(session.Boxes(), std::vector<std::string>(2, "Quorvex: " + cause));
}

TEST(FaultContainment, AFaultInNPShutdownStillFreesTheModule) {
  {
    FaultSession session("NP_Shutdown=fault");
    session.Start();
    NPP_t instance{};
    ASSERT_EQ(session.NewMisbehaving(&instance, ""), 0);
    EXPECT_EQ(session.Destroy(&instance), 0);
    EXPECT_NE(
        session.Log().find("1) NPP_Destroy\r\n   Result: 0x0\r\nException in NP_Shutdown of " +
                           kMisbehave + "\r\n" + kMisbehave + " unloaded\r\n"),
        std::string::npos)
        << session.Log();
  }
  // The library's own NP_Shutdown with the module still in use; a new library, since this one
  // no longer loads the module that faulted.
  FaultSession inUse("NP_Shutdown=fault");
  inUse.Start();
  NPP_t again{};
  ASSERT_EQ(inUse.NewMisbehaving(&again, ""), 0);
  inUse.Stop();
  EXPECT_NE(inUse.Log().find("Exception in NP_Shutdown of " + kMisbehave + "\r\n" + kMisbehave +
                             " unloaded\r\nNP_Shutdown\r\n"),
            std::string::npos)
      << inUse.Log();
}

TEST(FaultContainment, ModuleStaysLoadedWhileItsCodeIsOnTheStack) {
  // The last other instances go from inside NPP_New of a third one.
  {
    FaultSession session;
    session.Start();
    NPP_t first{}, second{}, third{};
    ASSERT_EQ(session.NewMisbehaving(&first, ""), 0);
    ASSERT_EQ(session.NewMisbehaving(&second, ""), 0);
    StatusHook() = [&](NPP, const char*) {
      session.Destroy(&first);
      session.Destroy(&second);
    };
    EXPECT_EQ(session.NewMisbehaving(&third, "NPP_New=status"), 0);
    StatusHook() = nullptr;
    static char bytes[] = "data";
    NPStream stream{};
    EXPECT_EQ(session.functions.write(&third, &stream, 0, 4, bytes), 4)
        << "the module still serves";
    std::string log = session.Log();
    EXPECT_EQ(Count(log, " unloaded"), 0u) << log;
    EXPECT_EQ(session.Destroy(&third), 0);
    EXPECT_EQ(Count(session.Log(), kMisbehave + " unloaded"), 1u) << session.Log();
  }

  // The library's NP_Shutdown from inside a call: the release waits for the call to return.
  FaultSession shutdown;
  shutdown.Start();
  NPP_t instance{};
  ASSERT_EQ(shutdown.NewMisbehaving(&instance, "NPP_SetWindow=status"), 0);
  StatusHook() = [&](NPP, const char*) { shutdown.Library().Shutdown(); };
  NPWindow window{};
  EXPECT_EQ(shutdown.functions.setwindow(&instance, &window), 0);
  StatusHook() = nullptr;
  std::string log = shutdown.Log();
  size_t result = log.find("1) NPP_SetWindow");
  size_t unloaded = log.find(kMisbehave + " unloaded");
  ASSERT_NE(unloaded, std::string::npos) << log;
  EXPECT_LT(log.find("NP_Shutdown\r\n", result), unloaded) << log;
  EXPECT_LT(log.find("   Result: 0x0", result), unloaded) << log;
}

// A library unloaded without NP_Shutdown frees the modules it still holds while it can still be
// reached: a module's termination routine may call the browser through it.
TEST(FaultContainment, ModulesFreedAtUnloadMayStillCallTheBrowser) {
  FaultSession session("free=status");
  session.Start();
  NPP_t npp{};
  ASSERT_EQ(session.NewMisbehaving(&npp, ""), NPERR_NO_ERROR);
  BrowserCalls().clear();
  session.UnloadWithoutShutdown();
  EXPECT_EQ(BrowserCalls(), std::vector<std::string>{"Status "});
  EXPECT_NE(session.Log().find("NPN_Status"), std::string::npos) << session.Log();
}

TEST(FaultContainment, AGuardNestedInACallBackCatchesItsOwnFault) {
  FaultSession session;
  session.Start();
  NPP_t caller{}, faulting{};
  ASSERT_EQ(session.NewMisbehaving(&caller, "NPP_SetWindow=status"), 0);
  ASSERT_EQ(session.New(&faulting, kRecordType), 0);
  NPP_t victim{};
  ASSERT_EQ(session.NewMisbehaving(&victim, "NPP_Write=fault"), 0);
  int32_t innerResult = 0;
  StatusHook() = [&](NPP, const char*) {
    static char bytes[] = "x";
    NPStream stream{};
    innerResult = session.functions.write(&victim, &stream, 0, 1, bytes);
  };
  NPWindow window{};
  EXPECT_EQ(session.functions.setwindow(&caller, &window), 0);
  StatusHook() = nullptr;
  EXPECT_EQ(innerResult, -1);
  std::string log = session.Log();
  EXPECT_NE(log.find("3) NPP_Write: "), std::string::npos) << log;
  EXPECT_NE(log.find("3) Exception in NPP_Write of " + kMisbehave), std::string::npos) << log;
  EXPECT_NE(log.find("1) NPP_SetWindow:  X=0 Y=0 W=0 H=0 Window=0x0\r\n1) NPN_Status"),
            std::string::npos)
      << log;
  session.Destroy(&caller);
  session.Destroy(&faulting);
  session.Destroy(&victim);
}

TEST(FaultContainment, AFaultOnAnotherThreadIsCaughtThere) {
  FaultSession session;
  session.Start();
  NPP_t instance{};
  ASSERT_EQ(session.NewMisbehaving(&instance, "NPP_HandleEvent=fault"), 0);
  int16_t handled = 7;
  std::thread([&] { handled = session.functions.event(&instance, nullptr); }).join();
  EXPECT_EQ(handled, 0);
  EXPECT_NE(session.Log().find("1) Exception in NPP_HandleEvent of " + kMisbehave),
            std::string::npos)
      << session.Log();
  session.Destroy(&instance);
}

TEST(FaultContainment, AnExceptionInTheBrowserStopsAtTheForwarder) {
  FaultSession session;
  session.Start();
  NPP_t instance{};
  StatusHook() = [](NPP, const char*) { throw std::runtime_error("browser out of order"); };
  // The plug-in's NPN_Status returns to it normally; its NPP_New succeeds.
  EXPECT_EQ(session.NewMisbehaving(&instance, "NPP_New=status", "hello"), 0);
  StatusHook() = nullptr;
  std::string log = session.Log();
  EXPECT_NE(log.find("NPN_Status: Message=hello\r\nRun-time error: browser out of order\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Count(log, "Exception in"), 0u) << log;
  session.Destroy(&instance);
}

}  // namespace
}  // namespace hosting
