// Hosting Win32 plug-ins through the real library and real test modules: finding, loading,
// sharing, caching and releasing modules, numbering instances, and falling back.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "tests/bridge/hosting_session.h"

namespace hosting {

std::vector<std::string>& BrowserCalls() {
  static std::vector<std::string> calls;
  return calls;
}

std::function<void(NPP, const char*)>& StatusHook() {
  static std::function<void(NPP, const char*)> hook;
  return hook;
}

namespace {

std::string S(const char* text) {
  return text != nullptr ? text : "(null)";
}

NPError GetURL(NPP, const char* url, const char* target) {
  BrowserCalls().push_back("GetURL " + S(url) + " " + S(target));
  return NPERR_NO_ERROR;
}
NPError PostURL(NPP, const char* url, const char*, uint32_t length, const char*, NPBool) {
  BrowserCalls().push_back("PostURL " + S(url) + " " + std::to_string(length));
  return NPERR_NO_ERROR;
}
NPError PostURLNotify(NPP, const char* url, const char*, uint32_t length, const char*, NPBool,
                      void*) {
  BrowserCalls().push_back("PostURLNotify " + S(url) + " " + std::to_string(length));
  return NPERR_NO_ERROR;
}
void Status(NPP instance, const char* message) {
  BrowserCalls().push_back("Status " + S(message));
  if (StatusHook()) StatusHook()(instance, message);
}
const char* UserAgent(NPP) {
  return "Test/1.0";
}
// Blocks a plug-in never gave back are freed with the session.
std::set<void*>& Blocks() {
  static std::set<void*> blocks;
  return blocks;
}
void* MemAlloc(uint32_t size) {
  void* block = malloc(size);
  Blocks().insert(block);
  return block;
}
void MemFree(void* block) {
  Blocks().erase(block);
  free(block);
}
void* GetJavaEnv() {
  BrowserCalls().push_back("GetJavaEnv");
  return nullptr;
}
void* GetJavaPeer(NPP) {
  BrowserCalls().push_back("GetJavaPeer");
  return nullptr;
}

}  // namespace

void FreeBrowserBlocks() {
  for (void* block : Blocks()) free(block);
  Blocks().clear();
}

// No NPN_GetURLNotify: the library must answer it by itself.
NPNetscapeFuncs RecordingBrowserFunctions() {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = NP_VERSION_MINOR;
  table.geturl = GetURL;
  table.posturl = PostURL;
  table.posturlnotify = PostURLNotify;
  table.status = Status;
  table.uagent = UserAgent;
  table.memalloc = MemAlloc;
  table.memfree = MemFree;
  table.getJavaEnv = GetJavaEnv;
  table.getJavaPeer = GetJavaPeer;
  return table;
}

namespace {

const std::string kRecord = TestModule("WPRECORD.DLL");

TEST(Hosting, InstancesShareTheirModuleAndAreNumbered) {
  HostingSession session("DIR=WIN32\r\n", {{kRecord, "application/x-a application/x-b"}});
  session.Start();
  NPP_t a{}, b{};
  EXPECT_EQ(session.New(&a, "application/x-a", {{"SRC", "a.x"}, {"WIDTH", "200"}}), 0);
  EXPECT_EQ(session.New(&b, "APPLICATION/X-B"), 0);
  EXPECT_EQ(session.Destroy(&a), 0);
  EXPECT_EQ(Count(session.Recorded(), "NP_Shutdown"), 0u) << "still in use by b";
  EXPECT_EQ(session.Destroy(&b), 0);
  session.Stop();
  EXPECT_EQ(session.Log(), kRecord +
                               " loaded\r\n"
                               "1) NPP_New: PlugInType=application/x-a Mode=0x1 ArgC=2\r\n"
                               "   ArgN=SRC ArgV=a.x\r\n"
                               "   ArgN=WIDTH ArgV=200\r\n"
                               "   Result: 0x0\r\n"
                               "2) NPP_New: PlugInType=APPLICATION/X-B Mode=0x1 ArgC=0\r\n"
                               "   Result: 0x0\r\n"
                               "1) NPP_Destroy\r\n"
                               "   Result: 0x0\r\n"
                               "2) NPP_Destroy\r\n"
                               "   Result: 0x0\r\n" +
                               kRecord +
                               " unloaded\r\n"
                               "NP_Shutdown\r\n"
                               "Win32 plug-in closed\r\n");
  EXPECT_EQ(Count(session.Recorded(), "NP_Initialize"), 1u);
  EXPECT_EQ(Count(session.Recorded(), "NP_Shutdown"), 1u);
}

TEST(Hosting, PageTextsCannotForgeLogLines) {
  HostingSession session("DIR=WIN32\r\n", {{kRecord, "application/x-a"}});
  session.Start();
  NPP_t instance{};
  EXPECT_EQ(session.New(&instance, "application/x-a",
                        {{"NA\nME", "v\r\n2) NPP_Destroy"},
                         {"CALL", "NPN_Status"},
                         {"TEXT", "see http://a:b@h/ and //c:d@e/\x1B"}}),
            0);
  EXPECT_EQ(session.Destroy(&instance), 0);
  std::string log = session.Log();
  EXPECT_NE(log.find("\r\n   ArgN=NA\\nME ArgV=v\\r\\n2) NPP_Destroy\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\r\nNPN_Status: Message=see http://a:***@h/ and //c:***@e/\\x1B\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Count(log, "\r\n2) NPP_Destroy"), 0u) << log;
}

TEST(Hosting, PathsDifferingInLetterCaseShareOneModule) {
  std::string upper = kRecord.substr(0, kRecord.size() - 12) + "wprecord.dll";
  HostingSession session("DIR=WIN32\r\n",
                         {{kRecord, "application/x-a"}, {upper, "application/x-b"}});
  session.Start();
  NPP_t a{}, b{};
  EXPECT_EQ(session.New(&a, "application/x-a"), 0);
  EXPECT_EQ(session.New(&b, "application/x-b"), 0);
  EXPECT_EQ(Count(session.Log(), " loaded\r\n"), 1u);
  EXPECT_EQ(Count(session.Recorded(), "NP_Initialize"), 1u);
  session.Destroy(&a);
  session.Destroy(&b);
}

TEST(Hosting, FailedNewUsesNoNumberAndReleasesItsModule) {
  HostingSession session(
      "DIR=WIN32\r\nLOADSETTINGSONERROR=NO\r\n",
      {{TestModule("WPNEWFAIL.DLL"), "application/x-fail"}, {kRecord, "application/x-ok"}});
  session.Start();
  NPP_t a{}, b{}, c{};
  EXPECT_EQ(session.New(&a, "application/x-ok"), 0);
  EXPECT_EQ(session.New(&b, "application/x-fail"), NPERR_OUT_OF_MEMORY_ERROR);
  EXPECT_EQ(session.New(&c, "application/x-ok"), 0);
  EXPECT_EQ(session.Destroy(&b), 0);  // never registered
  EXPECT_EQ(session.Destroy(&c), 0);
  std::string log = session.Log();
  EXPECT_NE(log.find("2) NPP_New failed! Error: 0x5\r\n" + TestModule("WPNEWFAIL.DLL") +
                     " unloaded\r\n2) NPP_New: PlugInType=application/x-ok"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\r\nNPP_Destroy\r\n2) NPP_Destroy\r\n"), std::string::npos) << log;
  session.Destroy(&a);
}

TEST(Hosting, ModulesThatCannotServeFallBack) {
  struct Case {
    const char* module;  // registered for application/x-t
    const char* type;
    std::vector<std::string> logLines;  // in this order, {path} for the module's path
    std::vector<std::string> boxes;
  } cases[] = {
      {"WPNOGEP.DLL",
       "application/x-t",
       {"{path} loaded", "NP_GetEntryPoints not found! {path} is not a valid Netscape plug-in!",
        "{path} unloaded"},
       {"Quorvex: Function NP_GetEntryPoints not found!"}},
      {"WPGEPFAIL.DLL",
       "application/x-t",
       {"NP_GetEntryPoints in {path} failed! Error: 0x1", "{path} unloaded"},
       {}},
      {"WPNOINI.DLL",
       "application/x-t",
       {"NP_Initialize not found! {path} is not a valid Netscape plug-in!", "{path} unloaded"},
       {"Quorvex: Function NP_Initialize not found!"}},
      {"WPINIFAIL.DLL",
       "application/x-t",
       {"NP_Initialize in {path} failed! Error: 0x1", "{path} unloaded"},
       {}},
      {"WPNONEW.DLL", "application/x-t", {"1) NPP_New not found!", "{path} unloaded"}, {}},
      {"WPNONE.DLL",
       "application/x-t",
       {"Can't load {path}! Error: "},
       {"Quorvex: Can't load {path}! Error: "}},
      {"WPFAULT.DLL",
       "application/x-t",
       {"Can't load {path}! Error: "},
       {"Quorvex: Can't load {path}! Error: "}},
      {"WPRECORD.DLL",
       "application/x-none",
       {"Can't find plug-in for MIME type application/x-none"},
       {"Quorvex: Can't find plug-in for MIME type application/x-none"}},
  };
  for (bool settingsOnError : {false, true}) {
    for (const Case& c : cases) {
      std::string name = std::string(c.module) + (settingsOnError ? " with fallback" : "");
      std::string path = TestModule(c.module);
      auto expand = [&path](std::string text) {
        for (size_t at; (at = text.find("{path}")) != std::string::npos;) text.replace(at, 6, path);
        return text;
      };
      HostingSession session(std::string("DIR=WIN32\r\nLOADSETTINGSONERROR=") +
                                 (settingsOnError ? "YES" : "NO") + "\r\n",
                             {{path, "application/x-t"}});
      testing::internal::CaptureStderr();
      session.Start();
      NPP_t instance{};
      // With the fallback the library's own settings window takes the instance.
      EXPECT_EQ(session.New(&instance, c.type),
                settingsOnError ? NPERR_NO_ERROR : NPERR_MODULE_LOAD_FAILED_ERROR)
          << name;
      if (settingsOnError) {
        EXPECT_EQ(session.Destroy(&instance), NPERR_NO_ERROR) << name;
      }
      testing::internal::GetCapturedStderr();
      std::string log = session.Log();
      size_t position = 0;
      std::vector<std::string> lines = c.logLines;
      if (settingsOnError) {
        lines.push_back("Loading Quorvex plug-in");
        lines.push_back("Quorvex settings loaded");
        lines.push_back("Quorvex settings destroyed");
      }
      for (const std::string& line : lines) {
        size_t found = log.find(expand(line), position);
        ASSERT_NE(found, std::string::npos) << name << ": no \"" << expand(line) << "\" in\n"
                                            << log;
        position = found;
      }
      std::vector<std::string> boxes = session.Boxes();
      std::vector<std::string> expected;
      for (const std::string& box : c.boxes) expected.push_back(expand(box));
      ASSERT_EQ(boxes.size(), expected.size()) << name;
      for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].substr(0, expected[i].size()), expected[i]) << name;
      EXPECT_EQ(Count(log, "NPP_New: "), settingsOnError ? 1u : 0u)
          << name << ": a failed module never sees NPP_New; only a settings instance is traced";
      // Its NP_Shutdown faults unless its NP_Initialize succeeded.
      EXPECT_EQ(Count(log, "Exception in NP_Shutdown"), 0u) << name << "\n" << log;
    }
  }
}

TEST(Hosting, ModuleWithoutShutdownIsStillFreed) {
  HostingSession session("DIR=WIN32\r\n", {{TestModule("WPNOSHUT.DLL"), "application/x-t"}});
  testing::internal::CaptureStderr();
  session.Start();
  NPP_t instance{};
  EXPECT_EQ(session.New(&instance, "application/x-t"), 0);
  EXPECT_EQ(session.Destroy(&instance), 0);
  testing::internal::GetCapturedStderr();
  std::string path = TestModule("WPNOSHUT.DLL");
  EXPECT_NE(session.Log().find("NP_Shutdown not found! " + path +
                               " is not a valid Netscape plug-in!\r\n" + path + " unloaded\r\n"),
            std::string::npos)
      << session.Log();
  ASSERT_EQ(session.Boxes().size(), 1u);
  EXPECT_EQ(session.Boxes()[0], "Quorvex: Function NP_Shutdown not found!");
}

TEST(Hosting, CacheKeepsIdleModulesUntilShutdown) {
  for (bool cache : {false, true}) {
    HostingSession session(std::string("DIR=WIN32\r\nDLLCACHE=") + (cache ? "ON" : "OFF") + "\r\n",
                           {{kRecord, "application/x-a"}});
    session.Start();
    NPP_t first{}, second{};
    EXPECT_EQ(session.New(&first, "application/x-a"), 0);
    EXPECT_EQ(session.Destroy(&first), 0);
    EXPECT_EQ(session.New(&second, "application/x-a"), 0);
    EXPECT_EQ(session.Destroy(&second), 0);
    session.Stop();
    std::string log = session.Log();
    EXPECT_EQ(Count(log, kRecord + " loaded"), cache ? 1u : 2u) << log;
    EXPECT_EQ(Count(log, kRecord + " cached"), cache ? 2u : 0u) << log;
    EXPECT_EQ(Count(log, kRecord + " unloaded"), cache ? 1u : 2u) << log;
    EXPECT_EQ(Count(session.Recorded(), "NP_Initialize"), cache ? 1u : 2u);
    EXPECT_EQ(Count(session.Recorded(), "NP_Shutdown"), cache ? 1u : 2u);
  }
}

TEST(Hosting, ShutdownReleasesCachedAndInUseModulesDetachOnlyFrees) {
  HostingSession session(
      "DIR=WIN32\r\nDLLCACHE=ON\r\n",
      {{kRecord, "application/x-a"}, {TestModule("WPMINIMAL.DLL"), "application/x-m"}});
  session.Start();
  NPP_t cached{}, inUse{};
  EXPECT_EQ(session.New(&cached, "application/x-m"), 0);
  EXPECT_EQ(session.Destroy(&cached), 0);
  EXPECT_EQ(session.New(&inUse, "application/x-a"), 0);
  session.Stop();
  std::string log = session.Log();
  EXPECT_NE(log.find(TestModule("WPMINIMAL.DLL") + " unloaded\r\n" + kRecord + " unloaded\r\n" +
                     "NP_Shutdown\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Count(session.Recorded(), "NP_Shutdown"), 1u);

  HostingSession detached("DIR=WIN32\r\n", {{kRecord, "application/x-a"}});
  detached.Start();
  NPP_t instance{};
  EXPECT_EQ(detached.New(&instance, "application/x-a"), 0);
  const_cast<testing_support::PluginLibraryCopy&>(detached.Library()).Unload();
  EXPECT_EQ(Count(detached.Recorded(), "NP_Shutdown"), 0u);
  EXPECT_EQ(Count(detached.Log(), "unloaded"), 0u);
}

TEST(Hosting, AskBeforeEveryNewInstance) {
  quorvex::LoaderSettings ask;
  ask.Ask = 1;
  HostingSession session("DIR=WIN32\r\nLOADSETTINGSONERROR=NO\r\n",
                         {{kRecord, "application/x-a", "Recorder 2000"}}, ask);
  session.Start();
  NPP_t first{}, second{}, third{};
  Os2AnswerNextMessageBox(MBID_YES);
  Os2AnswerNextMessageBox(MBID_NO);
  Os2AnswerNextMessageBox(MBID_YES);
  testing::internal::CaptureStderr();
  EXPECT_EQ(session.New(&first, "application/x-a"), 0);
  EXPECT_EQ(session.New(&second, "application/x-a"), NPERR_MODULE_LOAD_FAILED_ERROR);
  EXPECT_EQ(session.New(&third, "application/x-a"), 0);
  testing::internal::GetCapturedStderr();
  const auto& journal = Os2MessageBoxJournal();
  ASSERT_EQ(journal.size(), 3u);
  for (const auto& box : journal) {
    EXPECT_EQ(box.caption, "Ask");
    EXPECT_EQ(
        box.text,
        "Do you want to load the 'Recorder 2000' plug-in with the MIME type application/x-a?");
    EXPECT_EQ(box.style & 0x000F, ULONG(MB_YESNO));
  }
  EXPECT_EQ(Count(session.Log(), " loaded"), 1u);
  session.Destroy(&first);
  session.Destroy(&third);
}

// No type, no record, no question: the LOAD module serves without one.
TEST(Hosting, NullTypeWithLoadAndAskAsksNothing) {
  quorvex::LoaderSettings ask;
  ask.Ask = 1;
  HostingSession session("LOAD=" + Os2PathFromHost(kRecord) + "\r\n",
                         {{kRecord, "application/x-a", "Recorder 2000"}}, ask);
  const auto& directory = session.Library().Directory();
  std::filesystem::copy_file(directory.File("WIN32/QUORVEX.REG"), directory.File("QUORVEX.REG"));
  session.Start();
  NPP_t typeless{}, typed{};
  Os2AnswerNextMessageBox(MBID_YES);
  testing::internal::CaptureStderr();
  EXPECT_EQ(session.New(&typeless, nullptr), 0);
  EXPECT_EQ(session.New(&typed, "application/x-a"), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(session.Boxes(), std::vector<std::string>{"Ask: Do you want to load the 'Recorder "
                                                      "2000' plug-in with the MIME type "
                                                      "application/x-a?"});
  session.Destroy(&typeless);
  session.Destroy(&typed);
}

// A module whose start failed is let go even with DLLCACHE: it must not serve a later instance
// without its NP_Initialize.
TEST(Hosting, CacheDoesNotKeepAModuleThatFailedToStart) {
  std::string path = TestModule("WPINIFAIL.DLL");
  HostingSession session("DIR=WIN32\r\nDLLCACHE=ON\r\nLOADSETTINGSONERROR=NO\r\n",
                         {{path, "application/x-t"}});
  session.Start();
  NPP_t first{}, second{};
  EXPECT_EQ(session.New(&first, "application/x-t"), NPERR_MODULE_LOAD_FAILED_ERROR);
  EXPECT_EQ(session.New(&second, "application/x-t"), NPERR_MODULE_LOAD_FAILED_ERROR);
  std::string log = session.Log();
  EXPECT_EQ(
      Count(log, "NP_Initialize in " + path + " failed! Error: 0x1\r\n" + path + " unloaded\r\n"),
      2u)
      << log;
  EXPECT_EQ(Count(log, " cached"), 0u) << log;
  EXPECT_EQ(Count(log, "Exception in NP_Shutdown"), 0u) << log;
}

// One file under two spellings (a host path and a drive path) is one module, started once.
TEST(Hosting, OneFileUnderTwoSpellingsIsOneModule) {
  HostingSession session("DIR=WIN32\r\n", {{kRecord, "application/x-a"},
                                           {Os2PathFromHost(kRecord), "application/x-b"}});
  session.Start();
  NPP_t a{}, b{};
  EXPECT_EQ(session.New(&a, "application/x-a"), 0);
  EXPECT_EQ(session.New(&b, "application/x-b"), 0);
  EXPECT_EQ(Count(session.Log(), " loaded\r\n"), 1u) << session.Log();
  EXPECT_EQ(Count(session.Recorded(), "NP_Initialize"), 1u);
  EXPECT_EQ(session.Destroy(&a), 0);
  EXPECT_EQ(Count(session.Recorded(), "NP_Shutdown"), 0u) << "still serves b";
  EXPECT_EQ(session.Destroy(&b), 0);
  EXPECT_EQ(Count(session.Recorded(), "NP_Shutdown"), 1u);
}

TEST(Hosting, PluginsSwitchedOffFallBackSilently) {
  quorvex::LoaderSettings off;
  off.UsePlugins = 0;
  HostingSession session("DIR=WIN32\r\nLOADSETTINGSONERROR=NO\r\n", {{kRecord, "application/x-a"}},
                         off);
  session.Start();
  NPP_t instance{};
  EXPECT_EQ(session.New(&instance, "application/x-a"), NPERR_MODULE_LOAD_FAILED_ERROR);
  EXPECT_TRUE(session.Boxes().empty());
  EXPECT_EQ(session.Log(), "");
}

TEST(Hosting, OwnTypeIsASettingsInstanceUnlessLoadIsSet) {
  for (const char* type : {"plugin/win32", "PLUGIN/Win32", static_cast<const char*>(nullptr)}) {
    HostingSession session("DIR=WIN32\r\n", {{kRecord, "plugin/win32"}});
    session.Start();
    NPP_t instance{};
    EXPECT_EQ(session.New(&instance, type), NPERR_NO_ERROR) << S(type);
    EXPECT_NE(instance.pdata, nullptr) << S(type);
    EXPECT_TRUE(session.Boxes().empty()) << S(type);
    EXPECT_EQ(session.Log(), "Quorvex settings loaded\r\n1) NPP_New: PlugInType=" +
                                 std::string(type != nullptr ? type : "") + " Mode=0x1 ArgC=0\r\n")
        << S(type);
    EXPECT_EQ(session.Destroy(&instance), NPERR_NO_ERROR) << S(type);
    EXPECT_EQ(instance.pdata, nullptr) << S(type);
    EXPECT_TRUE(session.Recorded().empty()) << S(type) << ": the LOAD-less own type loads nothing";
  }
  HostingSession load("LOAD=" + Os2PathFromHost(kRecord) + "\r\n");
  load.Start();
  NPP_t instance{};
  EXPECT_EQ(load.New(&instance, "plugin/win32"), 0);
  NPP_t other{};
  EXPECT_EQ(load.New(&other, "application/anything"), 0);
  EXPECT_EQ(load.Log().substr(0, load.Log().find("\r\n")), Os2PathFromHost(kRecord) + " loaded");
  load.Destroy(&instance);
  load.Destroy(&other);
}

TEST(Hosting, LoadSameNameServesThroughTheWpTwin) {
  HostingSession session("LOADSAMENAME=ON\r\n");
  const auto& directory = session.Library().Directory();
  std::filesystem::copy_file(QUORVEX_DLL_PATH, directory.File("npxyz.dll"));
  std::filesystem::copy_file(kRecord, directory.File("WPXYZ.DLL"));
  directory.Write("npxyz.CFG", "LOADSAMENAME=ON\r\n");
  char failed[CCHMAXPATH];
  HMODULE module = NULLHANDLE;
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, directory.File("npxyz.dll").c_str(), &module), 0u);
  NPPluginFuncs functions{};
  PFN entry = nullptr;
  DosQueryProcAddr(module, 1, nullptr, &entry);
  reinterpret_cast<NP_GetEntryPointsProc>(entry)(&functions);
  NPNetscapeFuncs browser = RecordingBrowserFunctions();
  DosQueryProcAddr(module, 2, nullptr, &entry);
  reinterpret_cast<NP_InitializeProc>(entry)(&browser);
  NPP_t instance{};
  EXPECT_EQ(functions.newp(const_cast<char*>("application/x-any"), &instance, NP_EMBED, 0, nullptr,
                           nullptr, nullptr),
            0);
  EXPECT_EQ(functions.destroy(&instance, nullptr), 0);
  DosFreeModule(module);
  std::string log = directory.Read("npxyz.LOG");
  std::smatch loaded;
  ASSERT_TRUE(std::regex_search(log, loaded, std::regex("\n([^\r\n]*) loaded\r\n"))) << log;
  std::string path = loaded[1];
  EXPECT_EQ(path.substr(path.size() - 10), "\\WPXYZ.DLL");
  for (char c : path) EXPECT_FALSE(c >= 'a' && c <= 'z') << path;

  HostingSession notNp("LOADSAMENAME=ON\r\nLOADSETTINGSONERROR=NO\r\n");
  testing::internal::CaptureStderr();
  notNp.Start();
  NPP_t other{};
  EXPECT_EQ(notNp.New(&other, "application/x-any"), NPERR_MODULE_LOAD_FAILED_ERROR);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(notNp.Boxes().size(), 1u);
  EXPECT_EQ(notNp.Boxes()[0], "Quorvex: DLL is not a Netscape plug-in!");
}

TEST(Hosting, UnreadableRegistrationIsReportedOnce) {
  HostingSession session("DIR=ELSEWHERE\r\nLOADSETTINGSONERROR=NO\r\n");
  testing::internal::CaptureStderr();
  session.Start();
  NPP_t a{}, b{};
  EXPECT_EQ(session.New(&a, "application/x-a"), NPERR_MODULE_LOAD_FAILED_ERROR);
  EXPECT_EQ(session.New(&b, "application/x-a"), NPERR_MODULE_LOAD_FAILED_ERROR);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(session.Log(), "Can't read QUORVEX.REG!\r\nCan't read QUORVEX.REG!\r\n");
  EXPECT_EQ(session.Boxes(), std::vector<std::string>(2, "Quorvex: Can't read QUORVEX.REG!"));
}

}  // namespace
}  // namespace hosting
