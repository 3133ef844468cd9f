// A Win32 PE plug-in that misbehaves on command (WPW32BAD.DLL), on a page of the browser stand-in,
// hosted through Wine: each way of misbehaving is contained, reported once and bounded.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Clock = std::chrono::steady_clock;

// The time limit of a call in these runs (PROBETIMEOUT), seconds. It also bounds a host's start,
// which takes Wine up to 15 s on a busy machine.
constexpr int kCallLimit = 60;
// The limit where the test measures it.
constexpr int kShortCallLimit = 20;
// No run here takes this long unless something is never bounded.
constexpr auto kRunBound = std::chrono::seconds(240);

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A page with one instance of the plug-in, told what to do, in a plug-in directory of its own.
class MisbehavingPage {
 public:
  explicit MisbehavingPage(const std::string& misbehave, const std::string& configuration = "") {
    std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins_.File("QUORVEX.DLL"));
    std::filesystem::copy_file(WPW32BAD_PATH, plugins_.File("WPW32BAD.DLL"));
    plugins_.Write("QUORVEX.CFG", "LOAD=WPW32BAD.DLL\r\nPROBETIMEOUT=" +
                                      std::to_string(kCallLimit) + "\r\n" + configuration);
    plugins_.Write("data.qvbad", std::string(100, 'd'));
    page_ = plugins_.Write("page.html", "<embed type=plugin/win32 src=\"" +
                                            plugins_.File("data.qvbad") + "\" misbehave=\"" +
                                            misbehave + "\" width=100 height=50>");
  }

  // Starts the browser on the page; Finish or Kill ends it.
  void Start() {
    testing_support::ScopedEnvironment cacheHome("XDG_CACHE_HOME", WINE_CACHE_DIR);
    std::string out = plugins_.File("out.txt");
    std::string minibrowser = MINIBROWSER_PATH;
    std::string pluginsPath = plugins_.Path();
    started_ = Clock::now();
    child_ = fork();
    if (child_ == 0) {
      int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (output < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0 ||
          chdir(QUORVEX_SOURCE_DIR) != 0)
        _exit(127);
      execl(minibrowser.c_str(), minibrowser.c_str(), "--plugins", pluginsPath.c_str(),
            page_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Waits for the browser's end, killing it past the bound; its exit status (-1: killed).
  int Finish() {
    for (;;) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        elapsed_ = Clock::now() - started_;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (Clock::now() - started_ > kRunBound) Kill();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  void Kill() { kill(child_, SIGKILL); }

  // Runs the page to its end.
  int Run() {
    Start();
    return Finish();
  }

  std::string Output() { return plugins_.Read("out.txt"); }
  std::string Log() { return plugins_.Read("QUORVEX.LOG"); }
  std::string Path() { return plugins_.Path(); }
  Clock::duration elapsed() const { return elapsed_; }

 private:
  TempDir plugins_;
  std::string page_;
  pid_t child_ = -1;
  Clock::time_point started_;
  Clock::duration elapsed_{};
};

// The processes whose command line holds the text, other than this test's own.
std::vector<std::string> ProcessesWith(const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (char& c : line) c = c == '\0' ? ' ' : c;
    if (line.find(text) != std::string::npos && entry.path().filename() != std::to_string(getpid()))
      found.push_back(entry.path().filename().string() + ": " + line);
  }
  return found;
}

bool NoneWithin(const std::string& text, std::chrono::seconds limit) {
  auto deadline = Clock::now() + limit;
  while (!ProcessesWith(text).empty()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return true;
}

// A plug-in that calls back without end inside a call: the limit bounds the whole call, its
// callbacks included, and the fault is the call's, once.
TEST(WineMisbehaving, ACallThatKeepsCallingBackEndsAtTheTimeLimit) {
  MisbehavingPage page("NPP_Write=callback",
                       "PROBETIMEOUT=" + std::to_string(kShortCallLimit) + "\r\n");
  ASSERT_EQ(page.Run(), 0) << page.Output();
  std::string output = page.Output();
  std::string log = page.Log();
  EXPECT_NE(
      output.find("the call did not end within " + std::to_string(kShortCallLimit * 1000) + " ms"),
      std::string::npos)
      << output.substr(0, 4000);
  EXPECT_EQ(Count(log, "Exception in NPP_Write of "), 1u) << log.substr(0, 4000);
  EXPECT_GT(Count(log, "NPN_UserAgent"), 10u);
  // Each call line of the loop is traced: the limit, not the module, ends it.
  EXPECT_LT(page.elapsed(), std::chrono::seconds(kShortCallLimit * 4));
  std::cerr << "callback loop: run " << std::chrono::duration<double>(page.elapsed()).count()
            << " s, log " << log.size() << " bytes, " << Count(log, "NPN_UserAgent")
            << " NPN_UserAgent lines\n";
}

// A plug-in whose NPP_Write asks for its own stream again and again until its host's stack
// overflows: one fault, one line, one box.
TEST(WineMisbehaving, AFaultDeepInNestedCallsIsReportedOnce) {
  // The stand-in delivers each nested stream on its own stack, so the browser gets a stack deep
  // enough that the host's is the one that overflows, also where a sanitizer makes its frames
  // several times larger.
  rlimit stack{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &stack), 0);
  rlimit deeper = stack;
  if (deeper.rlim_cur != RLIM_INFINITY)
    deeper.rlim_cur = std::min<rlim_t>(deeper.rlim_max, rlim_t(64) << 20);
  ASSERT_EQ(setrlimit(RLIMIT_STACK, &deeper), 0);
  MisbehavingPage page("NPP_Write=recurse");
  int status = page.Run();
  setrlimit(RLIMIT_STACK, &stack);
  ASSERT_EQ(status, 0) << page.Output().substr(0, 4000);
  std::string output = page.Output();
  std::string log = page.Log();
  EXPECT_GT(Count(log, "NPN_GetURL: URL="), 10u) << log.substr(0, 4000);
  EXPECT_EQ(Count(log, "Exception in "), 1u);
  EXPECT_EQ(Count(log, "Exception in NPP_Write of "), 1u) << log.substr(log.size() - 2000);
  EXPECT_EQ(Count(output, "MessageBox [Quorvex] Exception in "), 1u) << output.substr(0, 4000);
  std::cerr << "recursion: " << Count(log, "NPN_GetURL: URL=") << " nested NPN_GetURL, "
            << Count(log, "Exception in ") << " fault line\n";
}

// A plug-in that talks to the browser in sizes a frame cannot carry, from a thread of its own,
// and through its memory functions: each answered as the NPAPI says, nothing blamed on it.
TEST(WineMisbehaving, LargeDataOtherThreadsAndMemoryCallsAreAnsweredAndTraced) {
  MisbehavingPage page("NPP_New=bigwrite NPP_Write=thread NPP_DestroyStream=memory");
  ASSERT_EQ(page.Run(), 0) << page.Output().substr(0, 4000);
  std::string output = page.Output();
  std::string log = page.Log();
  EXPECT_EQ(Count(log, "Exception in "), 0u) << log.substr(0, 4000);
  // 100 MB in one NPN_Write, seen by the browser as one write.
  EXPECT_NE(output.find("WPW32BAD: bigwrite wrote 104857600"), std::string::npos) << output;
  EXPECT_NE(output.find(": 104857600 bytes, reason 0"), std::string::npos) << output;
  EXPECT_NE(log.find("NPN_Write: Stream="), std::string::npos);
  EXPECT_NE(log.find(" Len=0x6400000"), std::string::npos) << log.substr(0, 4000);
  // The call from the plug-in's own thread is refused at once, with one line.
  EXPECT_EQ(output.find("from its own thread"), std::string::npos) << output;
  EXPECT_EQ(Count(output, "NPN_Status from a thread of the plug-in's own refused"), 1u) << output;
  EXPECT_NE(output.find("WPW32BAD: thread ended"), std::string::npos) << output;
  // NPN_MemAlloc and NPN_MemFree traced as for a plug-in in process.
  EXPECT_NE(log.find("NPN_MemAlloc: Size=0x64"), std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(log.find("NPN_MemFree: Ptr="), std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(output.find("WPW32BAD: memory allocated and freed"), std::string::npos) << output;
}

// A 10 MB status text is shown to the browser whole and written to the log cut.
TEST(WineMisbehaving, AHugeTextIsCutInTheLog) {
  MisbehavingPage page("NPP_New=hugestatus");
  ASSERT_EQ(page.Run(), 0);
  std::string output = page.Output();
  std::string log = page.Log();
  EXPECT_NE(output.find("WPW32BAD: hugestatus returned"), std::string::npos);
  EXPECT_NE(log.find("[... cut, 10485760 bytes in all]"), std::string::npos);
  EXPECT_LT(log.size(), 64u * 1024) << "log of " << log.size() << " bytes";
}

// A host that allocates without bound is refused memory at HOSTMEMORY, long before the time limit
// would end it.
TEST(WineMisbehaving, AHostThatAllocatesWithoutBoundIsRefusedAtItsLimit) {
  MisbehavingPage page("NPP_New=allocate", "HOSTMEMORY=256\r\n");
  ASSERT_EQ(page.Run(), 0) << page.Output().substr(0, 4000);
  std::string output = page.Output();
  EXPECT_NE(output.find("WPW32BAD: allocate refused"), std::string::npos) << output;
  EXPECT_EQ(Count(page.Log(), "Exception in "), 0u) << page.Log();
}

// A browser killed while its plug-in spins, after starting a process of its own, takes its host
// and what the host started down with it.
TEST(WineMisbehaving, NothingOutlivesAKilledBrowser) {
  MisbehavingPage page("NPP_New=child", "PROBETIMEOUT=120\r\n");
  page.Start();
  std::string hostMark = "WPW32BAD.DLL";
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (page.Output().find("WPW32BAD: child started") == std::string::npos &&
         Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_NE(page.Output().find("WPW32BAD: child started"), std::string::npos) << page.Output();
  std::string directory = page.Path().substr(page.Path().rfind('/') + 1);
  ASSERT_FALSE(ProcessesWith(directory).empty());
  ASSERT_FALSE(ProcessesWith("-n 600 127.0.0.1").empty());
  page.Kill();
  page.Finish();
  EXPECT_TRUE(NoneWithin(directory, std::chrono::seconds(10)))
      << testing::PrintToString(ProcessesWith(directory));
  EXPECT_TRUE(NoneWithin("-n 600 127.0.0.1", std::chrono::seconds(10)))
      << testing::PrintToString(ProcessesWith("-n 600 127.0.0.1"));
}

}  // namespace
