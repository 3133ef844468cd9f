// WPSTREAM takes its stream in chunks and reports the byte count and the Adler-32 checksum in the
// status line; with ASFILE=yes it asks for the stream as a file and names the file it got.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/samples/loaded_plugin.h"

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;
using sample_tests::Calls;
using sample_tests::LoadedPlugin;

// Adler-32 as RFC 1950 defines it, one byte at a time.
uint32_t ReferenceAdler32(const std::string& data) {
  uint32_t low = 1;
  uint32_t high = 0;
  for (unsigned char byte : data) {
    low = (low + byte) % 65521;
    high = (high + low) % 65521;
  }
  return high << 16 | low;
}

std::string Hex8(uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// One instance from NPP_New to NPP_Destroy, fed one stream the way the browser feeds it:
// NPP_WriteReady before each NPP_Write, at most as much as asked for, NPP_StreamAsFile when the
// plug-in asked for a file, then NPP_DestroyStream.
struct Delivery {
  uint16_t streamType = 0;
  std::vector<std::string> calls;
};

Delivery Deliver(const NPPluginFuncs& plugin, const Attributes& attributes,
                 const std::string& data) {
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (const auto& [name, value] : attributes) {
    names.push_back(name);
    values.push_back(value);
  }
  std::vector<char*> argn;
  std::vector<char*> argv;
  for (size_t i = 0; i < names.size(); ++i) {
    argn.push_back(names[i].data());
    argv.push_back(values[i].data());
  }
  Calls().clear();
  Delivery delivery;
  NPP_t instance{};
  char type[] = "application/x-quorvex-stream";
  EXPECT_EQ(plugin.newp(type, &instance, NP_EMBED, int16_t(argn.size()), argn.data(), argv.data(),
                        nullptr),
            NPERR_NO_ERROR);
  char url[] = "sample.qvs";
  NPStream stream{};
  stream.url = url;
  stream.end = uint32_t(data.size());
  delivery.streamType = NP_NORMAL;
  EXPECT_EQ(plugin.newstream(&instance, type, &stream, 0, &delivery.streamType), NPERR_NO_ERROR);
  std::string buffer = data;
  for (size_t offset = 0; offset < data.size();) {
    int32_t ready = plugin.writeready(&instance, &stream);
    EXPECT_GT(ready, 0);
    int32_t length = int32_t(std::min(data.size() - offset, size_t(ready)));
    EXPECT_EQ(plugin.write(&instance, &stream, int32_t(offset), length, buffer.data() + offset),
              length);
    offset += size_t(length);
  }
  if (delivery.streamType == NP_ASFILE) plugin.asfile(&instance, &stream, "C:\\TMP\\SAMPLE.QVS");
  EXPECT_EQ(plugin.destroystream(&instance, &stream, NPRES_DONE), NPERR_NO_ERROR);
  EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(instance.pdata, nullptr);
  delivery.calls = Calls();
  return delivery;
}

TEST(StreamPlugin, ReferenceChecksumIsAdler32) {
  // The example of the checksum's common descriptions.
  EXPECT_EQ(ReferenceAdler32("Wikipedia"), 0x11E60398u);
}

TEST(StreamPlugin, ReportsCountAndChecksumOfWhatItReceived) {
  std::string large;
  for (size_t i = 0; i < 200000; ++i) large += char(i * 7 + i / 251);
  struct Case {
    std::string name;
    Attributes attributes;
    std::string data;
    uint16_t streamType;
  };
  const std::vector<Case> cases = {
      {"text", {{"TYPE", "application/x-quorvex-stream"}}, "Wikipedia", NP_NORMAL},
      {"empty", {}, "", NP_NORMAL},
      {"large, several writes", {}, large, NP_NORMAL},
      {"as file", {{"SRC", "sample.qvs"}, {"asfile", "Yes"}}, "Wikipedia", NP_ASFILE},
      {"not as file", {{"ASFILE", "no"}}, "Wikipedia", NP_NORMAL},
  };
  LoadedPlugin plugin(sample_tests::SamplePath("WPSTREAM.DLL"));
  ASSERT_EQ(plugin.LoadResult(), NO_ERROR);
  NPNetscapeFuncs browser = sample_tests::RecordingBrowser();
  ASSERT_TRUE(plugin.Start(&browser));
  for (const Case& c : cases) {
    Delivery delivery = Deliver(plugin.Functions(), c.attributes, c.data);
    EXPECT_EQ(delivery.streamType, c.streamType) << "[" << c.name << "]";
    std::vector<std::string> want;
    if (c.streamType == NP_ASFILE) want.push_back("Status WPSTREAM: file C:\\TMP\\SAMPLE.QVS");
    want.push_back("Status WPSTREAM: " + std::to_string(c.data.size()) + " bytes, Adler-32 " +
                   Hex8(ReferenceAdler32(c.data)));
    EXPECT_EQ(delivery.calls, want) << "[" << c.name << "]";
  }
  EXPECT_EQ(plugin.Shutdown(), NPERR_NO_ERROR);
}

// The status line is used only when the table offers it: set, and within the table's size.
TEST(StreamPlugin, UsesOnlyTheEntriesTheBrowserOffers) {
  struct Case {
    std::string name;
    bool statusSet;
    uint16_t size;
    size_t statusCalls;
  };
  const uint16_t fullSize = sizeof(NPNetscapeFuncs);
  const uint16_t endBeforeStatus = offsetof(NPNetscapeFuncs, status);
  const std::vector<Case> cases = {
      {"offered", true, fullSize, 1},
      {"null entry", false, fullSize, 0},
      {"table ends before it", true, endBeforeStatus, 0},
  };
  LoadedPlugin plugin(sample_tests::SamplePath("WPSTREAM.DLL"));
  ASSERT_EQ(plugin.LoadResult(), NO_ERROR);
  for (const Case& c : cases) {
    NPNetscapeFuncs browser = sample_tests::RecordingBrowser();
    if (!c.statusSet) browser.status = nullptr;
    browser.size = c.size;
    ASSERT_TRUE(plugin.Start(&browser)) << "[" << c.name << "]";
    EXPECT_EQ(Deliver(plugin.Functions(), {}, "abc").calls.size(), c.statusCalls)
        << "[" << c.name << "]";
    EXPECT_EQ(plugin.Shutdown(), NPERR_NO_ERROR);
  }
}

}  // namespace
