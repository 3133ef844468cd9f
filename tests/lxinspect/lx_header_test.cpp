// Finding and accepting the LX header; the type words and ordinal texts of the reports.
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "lxinspect/lx_header.h"
#include "lxinspect/report_sink.h"
#include "tests/lxinspect/test_support.h"

namespace {

using lxinspect::HeaderRefusal;
using lxinspect::LxHeader;
using lxinspect::ModuleFile;
using lxtest::LxImage;

// GoodImage gives a header Decodes accepts: OS/2, flags 0x8000, one import and both name tables;
// dosStub moves the header from 0 to 0x80.
LxImage GoodImage(bool dosStub) {
  lxtest::LxImageSpec spec;
  spec.dosStub = dosStub;
  spec.importModules = {"DOSCALLS"};
  spec.residentNames = {{"GOOD", 0}, {"Entry", 1}};
  spec.nonResidentNames = {{"A good module", 0}};
  return lxtest::BuildLxImage(spec);
}

// LocateLxHeader gives the header offset or -1; each case breaks one condition, such as the exact
// upper-case signatures, the stub pointer at 0x3C landing on "LX", or the pointer lying inside the
// file.
TEST(LocateLxHeader, FindsTheHeaderOnlyWhereTheSignaturesSayExactly) {
  struct Case {
    const char* name;
    bool dosStub;
    std::function<void(LxImage&)> change;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"bare LX module", false, [](LxImage&) {}, 0},
      {"behind an MZ stub", true, [](LxImage&) {}, 0x80},
      {"stub pointing at a PE header", true,
       [](LxImage& image) { image.bytes[0x80] = 'P', image.bytes[0x81] = 'E'; }, -1},
      {"stub pointing at an NE header", true, [](LxImage& image) { image.bytes[0x80] = 'N'; }, -1},
      {"stub pointing at itself", true, [](LxImage& image) { image.PutU32(0x3C, 0); }, -1},
      {"stub pointer past the end", true,
       [](LxImage& image) { image.PutU32(0x3C, static_cast<std::uint32_t>(image.bytes.size())); },
       -1},
      {"stub pointer beyond 2 GiB", true, [](LxImage& image) { image.PutU32(0x3C, 0x80000080); },
       -1},
      {"lower-case lx", false, [](LxImage& image) { image.bytes[0] = 'l', image.bytes[1] = 'x'; },
       -1},
      {"lower-case mz", true, [](LxImage& image) { image.bytes[0] = 'm', image.bytes[1] = 'z'; },
       -1},
      {"stub cut before its pointer", true, [](LxImage& image) { image.bytes.resize(0x3E); }, -1},
      {"empty file", false, [](LxImage& image) { image.bytes.clear(); }, -1},
  };
  // One directory for all cases; CASE.DLL is overwritten each time.
  lxtest::TempDirectory directory;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LxImage image = GoodImage(test.dosStub);
    test.change(image);
    std::optional<ModuleFile> file = ModuleFile::Open(directory.Write("CASE.DLL", image));
    ASSERT_TRUE(file);
    EXPECT_EQ(lxinspect::LocateLxHeader(*file), test.expected);
  }
}

// Locating reads at 0, 0x3C and 0x80, yet the position set before must survive, so callers need
// not seek again afterwards.
TEST(LocateLxHeader, KeepsTheFilePosition) {
  lxtest::TempDirectory directory;
  std::optional<ModuleFile> file = ModuleFile::Open(directory.Write("A.DLL", GoodImage(true)));
  ASSERT_TRUE(file);
  file->Seek(0x21);
  EXPECT_EQ(lxinspect::LocateLxHeader(*file), 0x80);
  EXPECT_EQ(file->Position(), 0x21);
}

// The resident and import fields count from the LX header, hence minus 0x80, while the
// non-resident field counts from the file start.
TEST(ReadLxHeader, DecodesTheFieldsOfAGoodHeader) {
  lxtest::TempDirectory directory;
  const LxImage image = GoodImage(true);
  std::optional<ModuleFile> file = ModuleFile::Open(directory.Write("A.DLL", image));
  ASSERT_TRUE(file);
  const auto read = lxinspect::ReadLxHeader(*file, 0x80);
  ASSERT_TRUE(std::holds_alternative<LxHeader>(read));
  const LxHeader& header = std::get<LxHeader>(read);
  EXPECT_EQ(header.operatingSystem, 1);
  EXPECT_EQ(header.moduleFlags, 0x8000u);
  EXPECT_EQ(header.residentNameTable, image.residentTable - 0x80);
  EXPECT_EQ(header.importModuleTable, image.importTable - 0x80);
  EXPECT_EQ(header.importModuleCount, 1u);
  EXPECT_EQ(header.nonResidentNameTable, image.nonResidentTable);
}

// A header cut short is refused as NotOs2, not with a refusal of its own; the 0xC3-byte case is
// one byte short of a 0xC4-byte header.
TEST(ReadLxHeader, RefusesOtherSystemsUnloadableModulesAndCutHeaders) {
  struct Case {
    const char* name;
    std::function<void(LxImage&)> change;
    HeaderRefusal expected;
  };
  // The operating system word at header offset 0x0A must be 1; both 2 and 0 are refused. Flag
  // 0x2000 next to the DLL bit gives NotLoadable.
  const Case cases[] = {
      {"operating system 2", [](LxImage& image) { image.PutU16(0x80 + 0x0A, 2); },
       HeaderRefusal::NotOs2},
      {"operating system 0", [](LxImage& image) { image.PutU16(0x80 + 0x0A, 0); },
       HeaderRefusal::NotOs2},
      {"not loadable", [](LxImage& image) { image.PutHeaderU32(0x10, 0x8000 | 0x2000); },
       HeaderRefusal::NotLoadable},
      {"header cut in the middle", [](LxImage& image) { image.bytes.resize(0x80 + 0x60); },
       HeaderRefusal::NotOs2},
      {"header one byte short", [](LxImage& image) { image.bytes.resize(0x80 + 0xC3); },
       HeaderRefusal::NotOs2},
  };
  lxtest::TempDirectory directory;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LxImage image = GoodImage(true);
    test.change(image);
    std::optional<ModuleFile> file = ModuleFile::Open(directory.Write("CASE.DLL", image));
    ASSERT_TRUE(file);
    const auto read = lxinspect::ReadLxHeader(*file, 0x80);
    ASSERT_TRUE(std::holds_alternative<HeaderRefusal>(read));
    EXPECT_EQ(std::get<HeaderRefusal>(read), test.expected);
  }
}

// Only bits 0x38000 choose the type: 0x40008234 masks to 0x8000, "DLL", and 0xFFFC7FFF masks to 0,
// "Executable"; the masked values 0x10000, 0x30000 and 0x38000 have no name.
TEST(ModuleTypeName, NamesTheFiveTypesAndNothingElse) {
  struct Case {
    std::uint32_t flags;
    std::optional<std::string_view> expected;
  };
  const Case cases[] = {
      {0x00000, "Executable"},
      {0x08000, "DLL"},
      {0x18000, "Protected-Memory DLL"},
      {0x20000, "Physical Device Driver"},
      {0x28000, "Virtual Device Driver"},
      {0x10000, std::nullopt},
      {0x30000, std::nullopt},
      {0x38000, std::nullopt},
      // Other flags do not change the type.
      {0x40008234, "DLL"},
      {0xFFFC7FFF, "Executable"},
  };
  for (const Case& test : cases) {
    // Flags are traced in hex so a failing case shows the same value as the table.
    SCOPED_TRACE(testing::Message() << std::hex << test.flags);
    EXPECT_EQ(lxinspect::ModuleTypeName(test.flags), test.expected);
  }
}

// Negative ordinals print as their unsigned 32-bit value: -1 gives FFFFFFFF and INT32_MIN gives
// 80000000.
TEST(FormatOrdinal, WritesUpperCaseHexadecimalWithoutLeadingZeros) {
  struct Case {
    std::int32_t ordinal;
    const char* expected;
  };
  const Case cases[] = {{0, "0"},         {9, "9"},         {10, "A"},
                        {31, "1F"},       {4096, "1000"},   {65535, "FFFF"},
                        {65536, "10000"}, {-1, "FFFFFFFF"}, {INT32_MIN, "80000000"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.ordinal);
    EXPECT_EQ(lxinspect::FormatOrdinal(test.ordinal), test.expected);
  }
}

}  // namespace
