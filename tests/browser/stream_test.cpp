// Streams between the browser stand-in and a plug-in: what a plug-in may do with the stream it
// is given, and what the browser delivers.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "registry/plugin_record.h"
#include "registry/registration_file.h"
#include "tests/browser/minibrowser_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// A plug-in directory whose library serves application/x-misbehave with WPMISBEHAVE and
// application/x-quorvex-caller with WPCALLER.
class MisbehavingPluginDirectory {
 public:
  explicit MisbehavingPluginDirectory(const std::string& cfg = "DIR=WIN32\r\n") {
    std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins_.File("QUORVEX.DLL"));
    plugins_.Write("QUORVEX.CFG", cfg);
    std::filesystem::create_directory(plugins_.File("WIN32"));
    quorvex::PluginList list;
    list.push_back(std::make_unique<quorvex::PluginRecord>(
        quorvex::Text("1.0"), quorvex::Text("application/x-misbehave"), quorvex::Text("Test"),
        quorvex::Text("tst")));
    list.back()->SetModulePath(std::string(WPMISBEHAVE_PATH));
    list.push_back(std::make_unique<quorvex::PluginRecord>(
        quorvex::Text("1.0"), quorvex::Text("application/x-quorvex-caller"), quorvex::Text("Test"),
        quorvex::Text("tst")));
    list.back()->SetModulePath(std::string(WPCALLER_PATH));
    EXPECT_TRUE(quorvex::WriteRegistration(plugins_.File("WIN32/QUORVEX.REG"), list));
  }
  const TempDir& Files() const { return plugins_; }
  MinibrowserRun Open(const std::string& page, const std::string& name = "page.html") const {
    return RunMinibrowser({"--plugins", plugins_.Path(), plugins_.Write(name, page)});
  }

 private:
  TempDir plugins_;
};

// A plug-in that cancels the stream it is given (NPN_DestroyStream) ends it with its reason and
// gets its NPP_DestroyStream; one that writes to it is refused. Neither is a fault.
TEST(MinibrowserStream, APluginMayCancelButNotWriteTheStreamItIsGiven) {
  struct Case {
    const char* misbehave;
    std::vector<std::string> expected;
  } cases[] = {
      {"NPP_NewStream=cancel",
       {"[1] Status: NPN_DestroyStream: 0", "[1] NPP_NewStream data.txt (3000 bytes): 0",
        "[1] NPP_DestroyStream (reason 2): 0"}},
      {"NPP_WriteReady=cancel",
       {"[1] Status: NPN_DestroyStream: 0", "[1] NPP_Write: 0 bytes in 0 writes",
        "[1] NPP_DestroyStream (reason 2): 0"}},
      {"NPP_Write=cancel",
       {"[1] Status: NPN_DestroyStream: 0", "[1] NPP_Write: 1024 bytes in 1 writes",
        "[1] NPP_DestroyStream (reason 2): 0"}},
      {"NPP_Write=write",
       {"[1] Write refused: the stream is one the browser delivers", "[1] Status: NPN_Write: -1",
        "[1] NPP_Write: 3000 bytes in 3 writes", "[1] NPP_DestroyStream (reason 0): 0"}},
      // Once ended, the stream is no longer the plug-in's to cancel.
      {"NPP_DestroyStream=cancel",
       {"[1] NPP_Write: 3000 bytes in 3 writes", "[1] DestroyStream refused: no such stream",
        "[1] Status: NPN_DestroyStream: 9"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.misbehave);
    MisbehavingPluginDirectory plugins;
    plugins.Files().Write("data.txt", std::string(3000, 'q'));
    MinibrowserRun run =
        plugins.Open("<embed type=application/x-misbehave src=data.txt MISBEHAVE=" +
                     std::string(test.misbehave) + ">");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Closed page "), std::string::npos) << run.output;
    for (const std::string& expected : test.expected)
      EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n" << run.output;
  }
}

// A page has the files of its own folder and the folders below it, however a URL names them;
// a file elsewhere, through "..", an absolute path, a file: URL or a link, is refused with the
// reason, and a plug-in that asked with a notify learns it as a network error.
TEST(MinibrowserStream, APageHasOnlyTheFilesOfItsOwnFolderTree) {
  MisbehavingPluginDirectory plugins;
  const TempDir& files = plugins.Files();
  std::filesystem::create_directories(files.File("site/sub"));
  std::string inside = files.Write("site/data.txt", std::string(3000, 'q'));
  files.Write("site/sub/inner.txt", std::string(10, 'i'));
  std::string outside = files.Write("outside.txt", "secret");
  std::filesystem::create_symlink(outside, files.File("site/link.txt"));
  struct Case {
    std::string src;
    std::string expected;
  } cases[] = {
      {"data.txt", "NPP_NewStream data.txt (3000 bytes): 0"},
      {"sub/inner.txt", "NPP_NewStream sub/inner.txt (10 bytes): 0"},
      {"sub/../data.txt", "NPP_NewStream sub/../data.txt (3000 bytes): 0"},
      {"file://" + inside, "NPP_NewStream file://" + inside + " (3000 bytes): 0"},
      {"../outside.txt", "../outside.txt: cannot be fetched: outside the page's folder"},
      {outside, outside + ": cannot be fetched: outside the page's folder"},
      {"file://" + outside, "file://" + outside + ": cannot be fetched: outside the page's folder"},
      {"link.txt", "link.txt: cannot be fetched: outside the page's folder"},
      {"/etc/hostname", "/etc/hostname: cannot be fetched: outside the page's folder"},
      {"http://example.com/x", "http://example.com/x: cannot be fetched: no network here"},
      {"missing.txt", "missing.txt: cannot be fetched: no such file"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.src);
    // The same rules for an EMBED's src and for a plug-in's NPN_GetURLNotify.
    MinibrowserRun run =
        plugins.Open("<embed type=application/x-misbehave src=\"" + test.src +
                         "\"><embed type=application/x-quorvex-caller url=\"" + test.src + "\">",
                     "site/page.html");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[1] " + test.expected), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[2] " + test.expected), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("secret"), std::string::npos) << run.output;
    bool refused = test.expected.find("cannot be fetched") != std::string::npos;
    EXPECT_EQ(run.output.find("finished " + test.src + ", reason 1") != std::string::npos, refused)
        << run.output;
  }
}

// A file is delivered from the disk a chunk at a time, every byte of it up to the 4 GiB a
// stream's end can state, in the same memory at any size; a larger one is refused.
TEST(MinibrowserStream, LargeFilesAreDeliveredWholeInFlatMemory) {
  MisbehavingPluginDirectory plugins("DIR=WIN32\r\nUSELOGFILE=OFF\r\n");
  const TempDir& files = plugins.Files();
  const uint64_t twoGiBAndOneKiB = (uint64_t(1) << 31) + 1024;
  const uint64_t beyondAStream = (uint64_t(1) << 32);
  std::filesystem::resize_file(files.Write("large.bin", ""), twoGiBAndOneKiB);
  std::filesystem::resize_file(files.Write("huge.bin", ""), beyondAStream);
  MinibrowserRun run = plugins.Open(
      "<embed type=application/x-misbehave src=large.bin>"
      "<embed type=application/x-misbehave src=huge.bin>");
  EXPECT_EQ(run.status, 0) << run.output;
  for (const std::string& expected :
       {std::string("[1] NPP_NewStream large.bin (2147484672 bytes): 0"),
        std::string("[1] NPP_Write: 2147484672 bytes in 2097153 writes"),
        std::string("[1] NPP_DestroyStream (reason 0): 0"),
        std::string("[2] huge.bin: cannot be fetched: larger than a stream can announce")}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n" << run.output;
  }
  // Held whole, the file alone would be 2 GiB. AddressSanitizer keeps freed blocks in a
  // quarantine of 256 MB before it reuses them, which a sanitized run pays on top.
#if defined(__SANITIZE_ADDRESS__)
  constexpr long maxKilobytes = 600 * 1024;
#else
  constexpr long maxKilobytes = 200 * 1024;
#endif
  struct rusage usage {};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, maxKilobytes) << "kilobytes at most in a child of this test";
}

// --snapshot makes its folder, parents and all.
TEST(MinibrowserStream, TheSnapshotFolderIsMadeWhenMissing) {
  MisbehavingPluginDirectory plugins;
  std::string shots = plugins.Files().File("shots/today");
  MinibrowserRun run = RunMinibrowser(
      {"--plugins", plugins.Files().Path(), "--snapshot", shots, "samples/pages/settings.html"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(shots + "/settings-1.png")) << run.output;
  EXPECT_EQ(run.output.find("Cannot write"), std::string::npos) << run.output;
}

}  // namespace
