// Resources read from a module's table: raw data, files, OS/2 string bundles, the program's own
// resources, and the life of the copies handed out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/modules/module_test_support.h"
#include "tests/platform/modules/test_module_ids.h"

namespace module_tests {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A string bundle: code page 850, then 16 entries of length byte (text + NUL), text, NUL.
Bytes Bundle(size_t slot, const std::string& text) {
  Bytes bundle = {0x52, 0x03};
  for (size_t i = 0; i < 16; ++i) {
    std::string entry = i == slot ? text : "";
    bundle.push_back(uint8_t(entry.size() + 1));
    bundle.insert(bundle.end(), entry.begin(), entry.end());
    bundle.push_back(0);
  }
  return bundle;
}

// Copies a resource out and frees it; on failure it returns nullopt and, when rc is given, stores
// the code DosGetResource returned. The size comes from DosQueryResourceSize, since DosGetResource
// hands back only a pointer.
std::optional<Bytes> Resource(HMODULE module, ULONG type, ULONG id, APIRET* rc = nullptr) {
  PVOID data = nullptr;
  ULONG size = 0;
  APIRET got = DosGetResource(module, type, id, &data);
  if (rc != nullptr) *rc = got;
  if (got != NO_ERROR) return std::nullopt;
  EXPECT_EQ(DosQueryResourceSize(module, type, id, &size), ULONG(NO_ERROR));
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The copy is taken before DosFreeResource, after which data is no longer read.
  Bytes copy(bytes, bytes + size);
  EXPECT_EQ(DosFreeResource(data), ULONG(NO_ERROR));
  return copy;
}

class ResourcesTest : public ModuleTest {
 protected:
  void SetUp() override {
    char failed[CCHMAXPATH] = "";
    ASSERT_EQ(DosLoadModule(failed, sizeof failed, ModulePath("MODTEST.DLL").c_str(), &module_),
              ULONG(NO_ERROR));
  }
  void TearDown() override {
    // module_ stays NULLHANDLE when the load in SetUp failed, and a test that frees the module
    // itself resets it, so the module is never freed twice.
    if (module_ != NULLHANDLE) {
      EXPECT_EQ(DosFreeModule(module_), ULONG(NO_ERROR));
    }
  }

  HMODULE module_ = NULLHANDLE;
};

struct ResourceCase {
  const char* description;
  ULONG type;
  ULONG id;
  Bytes expected;
};

TEST_F(ResourcesTest, ResourcesHoldTheBytesTheScriptDescribes) {
  // The data case's word 0x0102 and long word 0x03040506 appear little-endian; bundle ids are
  // string id / 16 + 1, so string 17 sits in slot 1 of bundle 2.
  const std::vector<ResourceCase> cases = {
      {"data items: string, word, long word, word", RT_RCDATA, 1,
       Join({Text("QV"), {0x02, 0x01}, {0x06, 0x05, 0x04, 0x03}, {0x07, 0x00}})},
      {"data from a file", RT_RCDATA, ID_GREETING, Text("Hello\r\n")},
      {"resource of a numbered type from a file", 300, ID_PAYLOAD,
       Join({Text("payload"), {0x00, 0xFF}})},
      {"strings 0-15", RT_STRING, 1, Bundle(1, "One")},
      {"strings 16-31", RT_STRING, 2, Bundle(1, "Seventeen")},
  };
  for (const ResourceCase& test : cases) {
    APIRET rc = NO_ERROR;
    std::optional<Bytes> bytes = Resource(module_, test.type, test.id, &rc);
    // ASSERT keeps the next line from dereferencing an empty optional.
    ASSERT_EQ(rc, ULONG(NO_ERROR)) << test.description;
    EXPECT_EQ(*bytes, test.expected) << test.description;
  }
}

TEST_F(ResourcesTest, MissingResourcesAndHandlesAreReported) {
  struct MissingCase {
    const char* description;
    HMODULE module;
    ULONG type;
    ULONG id;
    APIRET expected;
  };
  const std::vector<MissingCase> cases = {
      {"unknown id", module_, RT_RCDATA, 99, ERROR_RESOURCE_NOT_FOUND},
      {"id of another type", module_, RT_RCDATA, ID_PAYLOAD, ERROR_RESOURCE_NOT_FOUND},
      {"bundle without strings", module_, RT_STRING, 3, ERROR_RESOURCE_NOT_FOUND},
      {"unknown module", module_ + 1000, RT_RCDATA, 1, ERROR_INVALID_HANDLE},
  };
  for (const MissingCase& test : cases) {
    APIRET rc = NO_ERROR;
    EXPECT_FALSE(Resource(test.module, test.type, test.id, &rc)) << test.description;
    EXPECT_EQ(rc, test.expected) << test.description;
    ULONG size = 0;
    // The size query must fail with the same code as the get.
    EXPECT_EQ(DosQueryResourceSize(test.module, test.type, test.id, &size), test.expected)
        << test.description;
  }
}

TEST_F(ResourcesTest, HandleZeroIsTheProgram) {
  // NULLHANDLE selects the running program's own resources rather than a loaded module's.
  EXPECT_EQ(Resource(NULLHANDLE, RT_RCDATA, 7), Join({Text("program"), {0x00, 0x00}}));
}

TEST_F(ResourcesTest, EachResourceIsFreedOnceAndOutlivesItsModule) {
  PVOID data = nullptr;
  ASSERT_EQ(DosGetResource(module_, RT_RCDATA, ID_GREETING, &data), ULONG(NO_ERROR));
  PVOID second = nullptr;
  ASSERT_EQ(DosGetResource(module_, RT_RCDATA, ID_GREETING, &second), ULONG(NO_ERROR));
  // Two gets of one resource must hand out separate copies, each freed on its own.
  EXPECT_NE(second, data);
  EXPECT_EQ(DosFreeResource(second), ULONG(NO_ERROR));

  // Freeing the module while the first copy is held shows the copy stays readable without its
  // module; 7 is the length of "Hello\r\n".
  ASSERT_EQ(DosFreeModule(module_), ULONG(NO_ERROR));
  module_ = NULLHANDLE;
  EXPECT_EQ(std::string(static_cast<const char*>(data), 7), "Hello\r\n");
  EXPECT_EQ(DosFreeResource(data), ULONG(NO_ERROR));
  // A second free of the same copy, a pointer no get returned, and null are each rejected with
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(DosFreeResource(data), ULONG(ERROR_INVALID_PARAMETER));
  int notAResource = 0;
  EXPECT_EQ(DosFreeResource(&notAResource), ULONG(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosFreeResource(nullptr), ULONG(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace module_tests
