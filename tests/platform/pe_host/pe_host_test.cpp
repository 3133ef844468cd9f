// Calls into a Win32 plug-in hosted under Wine: every NPP call with its arguments and results,
// and the plug-in's calls back into the browser, re-entrant ones included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/pe_host/hosted_plugin.h"
#include "tests/support/scoped_environment.h"

namespace pehosttest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Each test gets its own hosted module, started in SetUp, and one instance whose ndata points back
// at itself. Run guards single forwarded calls; the journal is cleared before each start because
// it is shared by every hosted plug-in.
class PeHostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    NPError entryPoints = 0;
    NPError initialize = 0;
    // Start makes the NP_GetEntryPoints and NP_Initialize calls. If an ASSERT in SetUp fails,
    // gtest skips the test body, so no test runs against a host that did not start.
    Guarded started = plugin_.Start(entryPoints, initialize);
    ASSERT_EQ(started.result, NO_ERROR)
        << "the Win32 host did not start under Wine (exception " << std::hex << started.exception
        << "): Wine cannot run here; its reason is on standard error";
    ASSERT_EQ(entryPoints, NPERR_NO_ERROR);
    ASSERT_EQ(initialize, NPERR_NO_ERROR);
  }

  // Runs one forwarded call under the guard; a fault fails the test.
  void Run(const std::function<void()>& call) {
    // A fatal failure in this helper returns only from Run, not from the test body, so the checks
    // after the call still run.
    Guarded guarded = RunGuardedCall(call);
    ASSERT_EQ(guarded.result, NO_ERROR) << "exception " << std::hex << guarded.exception;
  }

  // The Wine prefix in the build's cache, shared by the tests.
  testing_support::ScopedEnvironment wineCache_{"XDG_CACHE_HOME", WINE_CACHE_DIR};
  // Members are built in declaration order, so wineCache_ has already pointed XDG_CACHE_HOME at
  // the build's cache when this host starts.
  HostedPlugin plugin_{PE_TEST_PLUGIN};
  // The NPP_t is {pdata, ndata}: pdata starts null for the plug-in to fill, and ndata is non-null,
  // so the plug-in's New line reads ndata=set.
  NPP_t instance_{nullptr, &instance_};
};

TEST_F(PeHostCalls, EntryPointsForwardEveryFunctionTheModuleHas) {
  NPPluginFuncs& functions = plugin_.functions();
  // The major version is in the high byte and the minor in the low byte. For example, major 1 and
  // minor 2 would give 0x0102.
  EXPECT_EQ(functions.version, (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR);
  for (auto function :
       {reinterpret_cast<void*>(functions.newp), reinterpret_cast<void*>(functions.destroy),
        reinterpret_cast<void*>(functions.setwindow), reinterpret_cast<void*>(functions.newstream),
        reinterpret_cast<void*>(functions.destroystream), reinterpret_cast<void*>(functions.asfile),
        reinterpret_cast<void*>(functions.writeready), reinterpret_cast<void*>(functions.write),
        reinterpret_cast<void*>(functions.print), reinterpret_cast<void*>(functions.event),
        reinterpret_cast<void*>(functions.urlnotify)})
    EXPECT_NE(function, nullptr);
  // NP_Shutdown is not in NPPluginFuncs, so it is fetched by name from the module's own forwarder.
  auto shutdown = reinterpret_cast<NP_ShutdownProc>(
      os2host::PeHostForwarder(plugin_.sharedHost(), "NP_Shutdown"));
  NPError error = NPERR_GENERIC_ERROR;
  // This is called last, because the plug-in's NP_Shutdown clears its browser table.
  Run([&] { error = shutdown(); });
  EXPECT_EQ(error, NPERR_NO_ERROR);
}

// One instance's life, each call's arguments as the plug-in saw them and its results as the
// browser gets them.
TEST_F(PeHostCalls, PluginCallsCarryTheirArgumentsAndResults) {
  NPPluginFuncs& plugin = plugin_.functions();
  char savedBytes[] = "saved by an earlier instance";
  NPSavedData saved{static_cast<int32_t>(std::strlen(savedBytes)), savedBytes};
  NPError error = NPERR_GENERIC_ERROR;
  // The empty attribute comes out as "empty=". report=1 turns on the plug-in's Status lines, and
  // the saved bytes appear as its saved= text.
  Guarded created = plugin_.New(&instance_, {{"report", "1"}, {"width", "120"}, {"empty", ""}},
                                error, "application/x-qvtest", &saved);
  ASSERT_EQ(created.result, NO_ERROR);
  EXPECT_EQ(error, NPERR_NO_ERROR);

  NPWindow window{};
  window.window = 77;
  window.x = -5;
  window.y = 6;
  window.width = 300;
  window.height = 200;
  // NPRect is {top, left, bottom, right}, and WindowText prints it in that same order, giving
  // "clip 1,2,3,4".
  window.clipRect = NPRect{1, 2, 3, 4};
  NPStream stream{};
  stream.url = "file:///page/data.bin";
  stream.end = 99;
  stream.lastmodified = 4242;
  // The stream type arrives as NP_NORMAL (stype=1 in the journal). The plug-in's NewStream
  // overwrites it with NP_ASFILE, which is checked below.
  uint16_t streamType = NP_NORMAL;
  int32_t ready = 0;
  int32_t written = 0;
  char data[] = "chunk of data";
  NPPrint fullPrint{};
  fullPrint.mode = NP_FULL;
  fullPrint.print.fullPrint.printOne = 1;
  NPPrint embedPrint{};
  embedPrint.mode = NP_EMBED;
  embedPrint.print.embedPrint.window = window;
  // NPEvent is {event, wParam, lParam}: event 0x100 (256) with wParam 65. HandleEvent answers 1
  // only for event 0x100.
  NPEvent keyDown{0x100, 65, 1};
  int16_t handled = 0;
  NPSavedData* kept = nullptr;
  // All calls go under one guard, in this order. Destroy must come last, because it deletes the
  // plug-in's per-instance data; calls after it would report nothing.
  Run([&] {
    plugin.setwindow(&instance_, &window);
    plugin.newstream(&instance_, const_cast<char*>("application/octet-stream"), &stream, 1,
                     &streamType);
    ready = plugin.writeready(&instance_, &stream);
    // Offset 10 and length 13 are exactly the 13 characters of "chunk of data" without its NUL.
    // The plug-in returns the length, so written is 13.
    written = plugin.write(&instance_, &stream, 10, 13, data);
    // The Unix path reaches the plug-in as Z:\tmp\data.bin, as the journal shows.
    plugin.asfile(&instance_, &stream, "/tmp/data.bin");
    // NPRES_USER_BREAK shows as reason=2.
    plugin.destroystream(&instance_, &stream, NPRES_USER_BREAK);
    plugin.print(&instance_, &fullPrint);
    plugin.print(&instance_, &embedPrint);
    handled = plugin.event(&instance_, &keyDown);
    plugin.destroy(&instance_, &kept);
  });

  // Only calls that report appear here. WriteReady writes no line, so its answer is checked
  // through ready instead.
  EXPECT_THAT(
      Journal(),
      ElementsAre("Status New application/x-qvtest mode=1 report=1 width=120 empty= "
                  "saved=saved by an earlier instance ndata=set",
                  "Status SetWindow window=77 at -5,6 size 300x200 clip 1,2,3,4",
                  "Status NewStream application/octet-stream url=file:///page/data.bin end=99 "
                  "lastmodified=4242 notify=(null) seekable=1 stype=1",
                  "Status Write file:///page/data.bin at 10: chunk of data",
                  "Status StreamAsFile file:///page/data.bin Z:\\tmp\\data.bin",
                  "Status DestroyStream file:///page/data.bin reason=2",
                  "Status Print full printOne=1",
                  "Status Print embed window=77 at -5,6 size 300x200 clip 1,2,3,4",
                  "Status HandleEvent 256 65 1", "Status Destroy"));
  EXPECT_EQ(streamType, NP_ASFILE);
  EXPECT_EQ(ready, 0x10000);
  EXPECT_EQ(written, 13);
  EXPECT_EQ(fullPrint.print.fullPrint.pluginPrinted, 1);
  EXPECT_EQ(handled, 1);
  ASSERT_NE(kept, nullptr);
  // kept was made by the plug-in's Destroy through the browser's memalloc: the struct and a buffer
  // of 20 bytes with no NUL.
  EXPECT_EQ(std::string(static_cast<char*>(kept->buf), kept->len), "state of the plug-in");
  std::free(kept->buf);
  std::free(kept);
}

// The plug-in's calls into the browser, made inside its NPP_New; those that deliver a stream
// lead to calls into the same plug-in before NPP_New returns.
TEST_F(PeHostCalls, BrowserCallsReachTheBrowserAndMayReenterThePlugin) {
  struct Case {
    const char* call;
    // Lines without "Status" are written by the browser functions themselves. "Status" lines come
    // through NPN_Status from the plug-in, including the re-entrant NewStream, Write,
    // DestroyStream and URLNotify calls.
    std::vector<std::string> journal;  // after the line of NPP_New
  };
  const Case cases[] = {
      {"geturl",
       {"GetURL page.txt (null)",
        "Status NewStream text/plain url=page.txt end=5 lastmodified=1234 notify=(null) "
        "seekable=0 stype=1",
        "Status Write page.txt at 0: bytes", "Status DestroyStream page.txt reason=0"}},
      {"geturlnotify",
       {"GetURLNotify page.txt (null)",
        "Status NewStream text/plain url=page.txt end=5 lastmodified=1234 "
        "notify=notify-of-test-plugin seekable=0 stype=1",
        "Status Write page.txt at 0: bytes", "Status DestroyStream page.txt reason=0",
        "Status URLNotify page.txt reason=0 notify=notify-of-test-plugin"}},
      {"posturl", {"PostURL page.txt _self a=1&b file=0"}},
      {"postfile", {"PostURL page.txt (null) /tmp/upload.txt file=1"}},
      {"posturlnotify",
       {"PostURLNotify page.txt (null) x=y file=0",
        "Status URLNotify page.txt reason=1 notify=notify-of-test-plugin"}},
      {"useragent", {"Status agent QuorvexTest/1.0"}},
      {"memory", {"Status kept in the plug-in", "Status no java"}},
      {"newstream",
       {"NewStream text/plain _blank", "Write browser-made-stream hello from the plug-in",
        "Status wrote 22", "DestroyStream browser-made-stream reason=0"}},
      {"reload", {"ReloadPlugins 1"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string("[case call=") + test.call + "]");
    // The journal is cleared per case, so the comparison covers only this instance's New line and
    // what follows it.
    Journal().clear();
    NPP_t instance{nullptr, &instance};
    NPError error = NPERR_GENERIC_ERROR;
    Guarded created =
        plugin_.New(&instance, {{"report", "1"}, {"call", test.call}, {"url", "page.txt"}}, error);
    ASSERT_EQ(created.result, NO_ERROR) << "exception " << std::hex << created.exception;
    EXPECT_EQ(error, NPERR_NO_ERROR);
    std::vector<std::string> expected{
        "Status New application/x-qvtest mode=1 report=1 call=" + std::string(test.call) +
        " url=page.txt saved=(none) ndata=set"};
    expected.insert(expected.end(), test.journal.begin(), test.journal.end());
    EXPECT_THAT(Journal(), ElementsAreArray(expected));
    // A null save pointer makes the plug-in's Destroy skip building saved data.
    Run([&] { plugin_.functions().destroy(&instance, nullptr); });
  }
}

TEST_F(PeHostCalls, CallsForAnInstanceTheModuleNeverMadeAreRefused) {
  // This instance never went through New, and both of its pointers are null.
  NPP_t stranger{nullptr, nullptr};
  NPWindow window{};
  NPError error = NPERR_NO_ERROR;
  Run([&] { error = plugin_.functions().setwindow(&stranger, &window); });
  // The plug-in's SetWindow always returns NPERR_NO_ERROR. The error seen here therefore shows the
  // call was refused before it reached the module; the empty journal agrees.
  EXPECT_EQ(error, NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_THAT(Journal(), ElementsAre());
}

}  // namespace
}  // namespace pehosttest
