/*
 * Tests the NP_GetPluginData export of a copied plug-in library, whose configuration text
 * DIR=WIN32 points it at a WIN32 directory holding the registration file QUORVEX.REG. The fixture
 * writes that file from a PluginList, and each test does this before Load. The library's own type
 * always comes first in each list. The texts of enabled records are appended one list at a time,
 * so a record without one list is simply absent from it. Without a registration file the call
 * fails and leaves the caller's structure untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "registry/plugin_record.h"
#include "registry/registration_file.h"
#include "tests/support/plugin_library_copy.h"

namespace quorvex {
namespace {

using testing_support::PluginLibraryCopy;

// A record with the three list texts (any may be absent) and the enabled flag.
std::unique_ptr<PluginRecord> Record(Text mime, Text extents, Text openName, bool enabled) {
  // The constructor takes the open name before the extensions, which is the reverse of this
  // helper's parameter order.
  auto record = std::make_unique<PluginRecord>(Text("1.0"), mime, openName, extents);
  record->SetEnabled(enabled);
  return record;
}

NP_GetPluginDataProc PluginData(const PluginLibraryCopy& library) {
  // Looked up by ordinal 4 and by name.
  return library.Export<NP_GetPluginDataProc>(4, "NP_GetPluginData");
}

// The plug-in library with DIR=WIN32 and a registration file of the given records there.
class PluginDataTest : public ::testing::Test {
 protected:
  // The WIN32 directory is created first because WriteRegistration only writes the file into it.
  void Register(PluginList list) {
    std::filesystem::create_directory(library.Directory().File("WIN32"));
    ASSERT_TRUE(WriteRegistration(library.Directory().File("WIN32/QUORVEX.REG"), list));
  }
  // The CR LF line ending is part of the configuration text the copy is made with.
  PluginLibraryCopy library{"DIR=WIN32\r\n"};
};

TEST_F(PluginDataTest, EmptyListGivesTheLibrarysOwnType) {
  Register({});
  library.Load();
  NPPluginData data{};
  EXPECT_EQ(PluginData(library)(&data), NPERR_NO_ERROR);
  EXPECT_STREQ(data.mimeTypes, "plugin/win32");
  EXPECT_STREQ(data.fileExtents, "w32");
  EXPECT_STREQ(data.fileOpenNames, "Win32 Loader Plug-in");
  EXPECT_EQ(data.one, 1u);
  EXPECT_EQ(data.zero, 0u);
}

// Worked case: "c/z" is disabled and appears in no list; "b/y|b/w" has no extensions, so
// fileExtents gets only "w32|ax" while the other two lists take both of its entries.
TEST_F(PluginDataTest, EnabledRecordsJoinedEachListOnItsOwn) {
  PluginList list;
  list.push_back(Record("a/x", "ax", "A files", true));
  list.push_back(Record("c/z", "cz", "C files", false));
  list.push_back(Record("b/y|b/w", std::nullopt, "B files|W files", true));
  Register(std::move(list));
  library.Load();
  for (int call = 0; call < 2; ++call) {  // a second call builds afresh, without repeating
    NPPluginData data{};
    ASSERT_EQ(PluginData(library)(&data), NPERR_NO_ERROR) << "call " << call;
    EXPECT_STREQ(data.mimeTypes, "plugin/win32|a/x|b/y|b/w") << "call " << call;
    EXPECT_STREQ(data.fileExtents, "w32|ax") << "call " << call;
    EXPECT_STREQ(data.fileOpenNames, "Win32 Loader Plug-in|A files|B files|W files")
        << "call " << call;
  }
}

// None of these three configurations has a registration file beside it; the 77 in data.one shows
// that the structure was not written.
TEST(PluginData, NoRegistrationFileGivesThreeAndLeavesTheRecord) {
  for (const char* cfg : {"DIR=WIN32\r\n", "LOAD=WPA.DLL\r\n", "SHOWCALLS=OFF\r\n"}) {
    PluginLibraryCopy library(cfg);
    library.Load();
    NPPluginData data{};
    data.one = 77;
    EXPECT_EQ(PluginData(library)(&data), NPERR_INVALID_FUNCTABLE_ERROR) << cfg;
    EXPECT_EQ(data.mimeTypes, nullptr) << cfg;
    EXPECT_EQ(data.one, 77u) << cfg;
  }
}

TEST_F(PluginDataTest, NullRecordIsRefused) {
  Register({});
  library.Load();
  // A null structure gives NPERR_INVALID_PARAM, not the code used for a missing registration file.
  EXPECT_EQ(PluginData(library)(nullptr), NPERR_INVALID_PARAM);
}

}  // namespace
}  // namespace quorvex
