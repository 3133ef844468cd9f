// WPCALLER's calls into the browser over an instance's life, with a browser that offers every
// call and with browsers that lack some: it never calls an entry that is not there.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tests/samples/loaded_plugin.h"

namespace {

using sample_tests::Calls;
using sample_tests::LoadedPlugin;

// Its size is written into the expected "wrote N bytes" status line below, so the two stay in
// step.
const std::string kGreeting = "Written by WPCALLER through the browser.\n";

class CallerPlugin : public testing::Test {
 protected:
  // A module that fails to load ends the test here, before any entry point is looked up.
  void SetUp() override { ASSERT_EQ(plugin_.LoadResult(), NO_ERROR); }

  // NPP_New with the attributes name=value, as the EMBED tag gives them.
  NPError New(NPP instance, std::vector<std::string> attributes) {
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (const std::string& attribute : attributes) {
      // The name is the text before the first '='. For an attribute without '=', find gives npos
      // and npos + 1 wraps to 0, so the name and the value both become the whole text.
      names.push_back(attribute.substr(0, attribute.find('=')));
      values.push_back(attribute.substr(attribute.find('=') + 1));
    }
    std::vector<char*> argn;
    std::vector<char*> argv;
    // Pointers are taken only after names and values are complete, since a later push_back could
    // move the strings they point into. Both vectors outlive the call.
    for (size_t i = 0; i < names.size(); ++i) {
      argn.push_back(names[i].data());
      argv.push_back(values[i].data());
    }
    // A writable array, since the call takes a non-const char pointer for the type.
    char type[] = "application/x-quorvex-caller";
    return plugin_.Functions().newp(type, instance, NP_EMBED, int16_t(argn.size()), argn.data(),
                                    argv.data(), nullptr);
  }

  LoadedPlugin plugin_{sample_tests::SamplePath("WPCALLER.DLL")};
};

TEST_F(CallerPlugin, CallsTheBrowserItIsOffered) {
  const std::string agent = std::string("Status WPCALLER: running in ") + sample_tests::kUserAgent;
  const std::string wrote =
      "Status WPCALLER: wrote " + std::to_string(kGreeting.size()) + " bytes to a new stream";
  struct Case {
    std::string name;
    std::function<void(NPNetscapeFuncs&)> change;
    std::vector<std::string> attributes;
    std::vector<std::string> calls;  // over NPP_New, two NPP_SetWindow and NPP_Destroy
  };
  const std::vector<Case> cases = {
      {"everything offered",
       [](NPNetscapeFuncs&) {},
       {"TYPE=application/x-quorvex-caller", "URL=page.qvc"},
       {"MemAlloc", "UserAgent", agent, "GetURLNotify page.qvc (null) pdata",
        "NewStream text/plain _blank", "Write stream " + kGreeting, "DestroyStream stream 0", wrote,
        "MemFree"}},
      {"no URL attribute",
       [](NPNetscapeFuncs&) {},
       {},
       {"MemAlloc", "UserAgent", agent, "NewStream text/plain _blank", "Write stream " + kGreeting,
        "DestroyStream stream 0", wrote, "MemFree"}},
      {"no GetURLNotify",
       [](NPNetscapeFuncs& table) { table.geturlnotify = nullptr; },
       {"url=page.qvc"},
       {"MemAlloc", "UserAgent", agent, "GetURL page.qvc (null)", "NewStream text/plain _blank",
        "Write stream " + kGreeting, "DestroyStream stream 0", wrote, "MemFree"}},
      {"no memory functions, no user agent, no Write",
       [](NPNetscapeFuncs& table) {
         table.memalloc = nullptr;
         table.memfree = nullptr;
         table.uagent = nullptr;
         table.write = nullptr;
       },
       {"URL=page.qvc"},
       {"Status WPCALLER: running in an unnamed browser", "GetURLNotify page.qvc (null) pdata"}},
      {"table ends before MemAlloc (and GetURLNotify after it)",
       [](NPNetscapeFuncs& table) { table.size = offsetof(NPNetscapeFuncs, memalloc); },
       {"URL=page.qvc"},
       {"UserAgent", agent, "GetURL page.qvc (null)", "NewStream text/plain _blank",
        "Write stream " + kGreeting, "DestroyStream stream 0", wrote}},
      {"nothing offered",
       [](NPNetscapeFuncs& table) {
         // Clears every entry but keeps the size word, so the table claims its full length while
         // offering no calls. The plug-in must then make none.
         uint16_t size = table.size;
         table = NPNetscapeFuncs{};
         table.size = size;
       },
       {"URL=page.qvc"},
       {}},
  };
  for (const Case& c : cases) {
    NPNetscapeFuncs browser = sample_tests::RecordingBrowser();
    c.change(browser);
    ASSERT_TRUE(plugin_.Start(&browser)) << "[" << c.name << "]";
    // Cleared after Start, so calls made during NP_Initialize do not count toward the case.
    Calls().clear();
    NPP_t instance{};
    ASSERT_EQ(New(&instance, c.attributes), NPERR_NO_ERROR) << "[" << c.name << "]";
    // The instance data is expected in the browser's block only when MemAlloc is offered and lies
    // within the table's stated size. Otherwise pdata must differ from the last allocation.
    bool memoryFromBrowser = browser.memalloc != nullptr && browser.size == sizeof browser;
    EXPECT_EQ(instance.pdata == sample_tests::LastAllocation(), memoryFromBrowser)
        << "[" << c.name << "]";
    NPWindow window{};
    EXPECT_EQ(plugin_.Functions().setwindow(&instance, &window), NPERR_NO_ERROR);
    EXPECT_EQ(plugin_.Functions().setwindow(&instance, &window), NPERR_NO_ERROR);
    EXPECT_EQ(plugin_.Functions().destroy(&instance, nullptr), NPERR_NO_ERROR);
    // NPP_Destroy must clear pdata whichever memory held it.
    EXPECT_EQ(instance.pdata, nullptr) << "[" << c.name << "]";
    EXPECT_EQ(Calls(), c.calls) << "[" << c.name << "]";
    EXPECT_EQ(plugin_.Shutdown(), NPERR_NO_ERROR);
  }
}

TEST_F(CallerPlugin, ReportsTheStreamAndNotificationItAskedFor) {
  NPNetscapeFuncs browser = sample_tests::RecordingBrowser();
  ASSERT_TRUE(plugin_.Start(&browser));
  NPP_t instance{};
  ASSERT_EQ(New(&instance, {"URL=page.qvc"}), NPERR_NO_ERROR);
  // Cleared after NPP_New, so only the stream and notification calls below are recorded.
  Calls().clear();
  char type[] = "application/x-quorvex-caller";
  char url[] = "page.qvc";
  char data[] = "12345";
  NPStream stream{};
  stream.url = url;
  uint16_t streamType = NP_NORMAL;
  EXPECT_EQ(plugin_.Functions().newstream(&instance, type, &stream, 0, &streamType),
            NPERR_NO_ERROR);
  EXPECT_EQ(streamType, NP_NORMAL);
  EXPECT_GT(plugin_.Functions().writeready(&instance, &stream), 0);
  EXPECT_EQ(plugin_.Functions().write(&instance, &stream, 0, 5, data), 5);
  EXPECT_EQ(plugin_.Functions().destroystream(&instance, &stream, NPRES_DONE), NPERR_NO_ERROR);
  // Notify data equal to instance.pdata is what GetURLNotify was given, so the plug-in takes it as
  // its own. The nullptr in the next call is data the plug-in never sent and is reported as
  // foreign.
  plugin_.Functions().urlnotify(&instance, url, NPRES_DONE, instance.pdata);
  plugin_.Functions().urlnotify(&instance, url, NPRES_NETWORK_ERR, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "Status WPCALLER: received 5 bytes of page.qvc, reason 0",
                         "Status WPCALLER: finished page.qvc, reason 0",
                         "Status WPCALLER: finished page.qvc, reason 1, foreign notify data"}));
  EXPECT_EQ(plugin_.Functions().destroy(&instance, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(plugin_.Shutdown(), NPERR_NO_ERROR);
}

}  // namespace
