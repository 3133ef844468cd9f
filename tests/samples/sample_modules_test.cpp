// Each sample plug-in in both its forms, from bin/ and from the sample Win32 plug-in directory,
// loads through the platform, exports its three entry points by ordinal and name, and carries a
// description the plug-in scanner accepts: a well-formed version resource as RCDATA 1 whose
// string table holds the four required fields, one extension and one open name per MIME type.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tests/rescomp/version_walker.h"
#include "tests/samples/loaded_plugin.h"

namespace {

using sample_tests::LoadedPlugin;

size_t CountOf(const std::string& text, char c) {
  return size_t(std::count(text.begin(), text.end(), c));
}

// "a.b.c.d" of a version held as two 32-bit halves.
std::string DottedVersion(uint32_t high, uint32_t low) {
  return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
         std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

TEST(SampleModules, LoadExportAndDescribeThemselves) {
  struct Case {
    std::string fileName;
    std::string mimeTypes;
  };
  const std::vector<Case> cases = {
      {"WPSTREAM.DLL", "application/x-quorvex-stream|text/x-quorvex-stream"},
      {"WPCALLER.DLL", "application/x-quorvex-caller"},
      // The Win32 PE forms, made by the cross compiler from the same sources.
      {"WPW32STR.DLL", "application/x-quorvex-pe-stream|text/x-quorvex-pe-stream"},
      {"WPW32CAL.DLL", "application/x-quorvex-pe-caller"},
  };
  const std::vector<std::string> folders = {"", "plugins/WIN32/"};
  for (const Case& c : cases) {
    for (const std::string& folder : folders) {
      std::string where = "[" + folder + c.fileName + "] ";
      LoadedPlugin plugin(sample_tests::SamplePath(folder + c.fileName));
      ASSERT_EQ(plugin.LoadResult(), NO_ERROR) << where;
      EXPECT_NE(plugin.Export(1, "NP_GetEntryPoints"), nullptr) << where;
      EXPECT_NE(plugin.Export(2, "NP_Initialize"), nullptr) << where;
      EXPECT_NE(plugin.Export(3, "NP_Shutdown"), nullptr) << where;

      ULONG size = 0;
      PVOID data = nullptr;
      ASSERT_EQ(DosQueryResourceSize(plugin.Handle(), RT_RCDATA, 1, &size), NO_ERROR) << where;
      ASSERT_EQ(DosGetResource(plugin.Handle(), RT_RCDATA, 1, &data), NO_ERROR) << where;
      auto walked =
          version_walk::Walk(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
      EXPECT_EQ(DosFreeResource(data), NO_ERROR) << where;
      ASSERT_TRUE(std::holds_alternative<version_walk::Block>(walked))
          << where << std::get<std::string>(walked);
      const auto& root = std::get<version_walk::Block>(walked);
      ASSERT_FALSE(root.children.empty()) << where;
      EXPECT_EQ(root.children.front().key, "StringFileInfo") << where;

      auto strings = version_walk::Strings(root);
      for (const char* required : {"ProductVersion", "MIMEType", "FileOpenName", "FileExtents"})
        EXPECT_FALSE(strings[required].empty()) << where << required;
      EXPECT_EQ(strings["MIMEType"], c.mimeTypes) << where;
      EXPECT_EQ(CountOf(strings["FileExtents"], '|'), CountOf(c.mimeTypes, '|')) << where;
      EXPECT_EQ(CountOf(strings["FileOpenName"], '|'), CountOf(c.mimeTypes, '|')) << where;
      EXPECT_EQ(strings["OriginalFilename"], c.fileName) << where;
      EXPECT_EQ(strings["ProductVersion"],
                DottedVersion(version_walk::Fixed(root, version_walk::kProductVersionHigh),
                              version_walk::Fixed(root, version_walk::kProductVersionLow)))
          << where;
      EXPECT_EQ(strings["FileVersion"],
                DottedVersion(version_walk::Fixed(root, version_walk::kFileVersionHigh),
                              version_walk::Fixed(root, version_walk::kFileVersionLow)))
          << where;
    }
  }
}

}  // namespace
