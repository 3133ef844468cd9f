// The import module name table and the name tables, including tables cut off by the end of the
// file and counts or offsets no file can satisfy.
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "lxinspect/lx_header.h"
#include "lxinspect/name_tables.h"
#include "tests/lxinspect/test_support.h"

namespace {

using lxinspect::LxHeader;
using lxinspect::ModuleFile;
using lxinspect::NameEntry;
using lxtest::LxImage;

// Bundles the opened file with the header already read from it, because every table reader needs
// both.
struct Opened {
  ModuleFile file;
  LxHeader header;
};

class NameTablesTest : public ::testing::Test {
 protected:
  // Puts the module name and the description first in the two name tables, each with ordinal 0,
  // and spreads the other ordinals over one, two and four hex digits (0x1F, 0x1000, 0xFFFF).
  static lxtest::LxImageSpec Spec() {
    lxtest::LxImageSpec spec;
    spec.importModules = {"DOSCALLS", "PMWIN", "VIO"};
    spec.residentNames = {{"MYDLL", 0}, {"Alpha", 1}, {"beta", 0x1F}};
    spec.nonResidentNames = {{"My DLL, version 1", 0}, {"Gamma", 0x1000}, {"Delta", 0xFFFF}};
    return spec;
  }

  // Writes the image as T.DLL, reopens it and reads the header at the image's own header offset. A
  // helper that returns a value cannot use ASSERT, so failures throw and end the test. That
  // includes a header that ReadLxHeader refuses, where the variant holds something other than
  // LxHeader.
  Opened Open(const LxImage& image) {
    std::optional<ModuleFile> file = ModuleFile::Open(directory_.Write("T.DLL", image));
    if (!file) throw std::runtime_error("cannot open T.DLL");
    const auto read = lxinspect::ReadLxHeader(*file, static_cast<std::int32_t>(image.headerOffset));
    if (!std::holds_alternative<LxHeader>(read)) throw std::runtime_error("header refused");
    return {std::move(*file), std::get<LxHeader>(read)};
  }

  // The header offset is passed separately from the header because ReadImportModules takes it as
  // an argument. The default 0x80 is used as is and is not taken from the image.
  static std::vector<NameEntry> Imports(Opened& opened, std::int32_t headerOffset = 0x80) {
    std::vector<NameEntry> entries;
    lxinspect::ReadImportModules(opened.file, headerOffset, opened.header,
                                 [&](NameEntry&& entry) { entries.push_back(std::move(entry)); });
    return entries;
  }

  // ReadNameTable reports its own count as well as delivering entries. The count goes back through
  // the optional pointer, so tests can check it apart from the collected entries.
  static std::vector<NameEntry> Table(Opened& opened, std::int64_t position,
                                      std::uint32_t* count = nullptr) {
    std::vector<NameEntry> entries;
    const std::uint32_t read = lxinspect::ReadNameTable(
        opened.file, position, [&](NameEntry&& entry) { entries.push_back(std::move(entry)); });
    if (count != nullptr) *count = read;
    return entries;
  }

  static std::vector<std::string> NamesOf(const std::vector<NameEntry>& entries) {
    std::vector<std::string> names;
    for (const NameEntry& entry : entries) names.push_back(entry.name);
    return names;
  }

  lxtest::TempDirectory directory_;
};

// Seeking to 7 first shows that reading the import table leaves the caller's file position as it
// was. Import entries have no ordinal of their own, so each comes back as 0.
TEST_F(NameTablesTest, ReadsImportModulesInTableOrderAndKeepsThePosition) {
  Opened opened = Open(lxtest::BuildLxImage(Spec()));
  opened.file.Seek(7);
  const std::vector<NameEntry> imports = Imports(opened);
  EXPECT_EQ(NamesOf(imports), (std::vector<std::string>{"DOSCALLS", "PMWIN", "VIO"}));
  for (const NameEntry& entry : imports) EXPECT_EQ(entry.ordinal, 0);
  EXPECT_EQ(opened.file.Position(), 7);
}

// The resident position is built from the header offset and the header, the non-resident one from
// the header alone. Each count of 3 includes the first entry, the module name or the description.
TEST_F(NameTablesTest, ReadsBothNameTablesWithTheirFirstEntries) {
  const LxImage image = lxtest::BuildLxImage(Spec());
  Opened opened = Open(image);
  std::uint32_t count = 0;
  std::vector<NameEntry> resident =
      Table(opened, lxinspect::ResidentNameTablePosition(0x80, opened.header), &count);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(NamesOf(resident), (std::vector<std::string>{"MYDLL", "Alpha", "beta"}));
  EXPECT_EQ(resident[0].ordinal, 0);
  EXPECT_EQ(resident[2].ordinal, 0x1F);
  std::vector<NameEntry> nonResident =
      Table(opened, lxinspect::NonResidentNameTablePosition(opened.header), &count);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(nonResident[0].name, "My DLL, version 1");
  EXPECT_EQ(nonResident[2].ordinal, 0xFFFF);
}

// With the file cut at the non-resident table, the import table runs to the end of the file. Its
// size is 19 bytes: DOSCALLS takes 1+8, PMWIN 1+5 and VIO 1+3.
TEST_F(NameTablesTest, ImportCountBeyondTheTableGivesEmptyNamesBoundedByTheFile) {
  LxImage image = lxtest::BuildLxImage(Spec());
  // The import module table is the last thing in the file.
  image.bytes.resize(image.nonResidentTable);
  const std::size_t tableBytes = image.bytes.size() - image.importTable;  // 19
  struct Case {
    const char* name;
    std::uint32_t count;
    std::size_t expectedEntries;
  };
  // A count of 5 gives the three real names plus two empty ones read past the end. A count of
  // 2^32-1 stops at 19 entries, one for each byte from the table start to the end of the file.
  const Case cases[] = {
      {"two more than the table", 5, 5},
      {"2^32-1", 0xFFFFFFFF, tableBytes},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The same image is patched and rewritten for every case, so each case sets the count again
    // before opening.
    image.PutHeaderU32(lxtest::kImportCountField, test.count);
    Opened opened = Open(image);
    const std::vector<NameEntry> imports = Imports(opened);
    ASSERT_EQ(imports.size(), test.expectedEntries);
    EXPECT_EQ(imports[2].name, "VIO");
    // Once the reads have run past the end, the length byte reads as zero, so each extra entry has
    // an empty name.
    for (std::size_t index = 3; index < imports.size(); ++index) {
      EXPECT_EQ(imports[index].name, "") << "entry " << index;
    }
  }
}

// With the 0x80 header offset, 0xFFFFFF80 sums to exactly 2^32 and 0xFFFFFFFF goes beyond it. None
// of them may wrap back into the file, and the maximum count leaves the position as the only
// limit.
TEST_F(NameTablesTest, ImportTableOutsideTheFileGivesNoEntries) {
  for (const std::uint32_t field : {0x7FFFFFFFu, 0xFFFFFF80u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(field);
    LxImage image = lxtest::BuildLxImage(Spec());
    image.PutHeaderU32(lxtest::kImportTableField, field);
    image.PutHeaderU32(lxtest::kImportCountField, 0xFFFFFFFF);
    Opened opened = Open(image);
    EXPECT_TRUE(Imports(opened).empty());
  }
}

TEST_F(NameTablesTest, NameTableWithoutItsEndByteEndsAtTheEndOfTheFile) {
  LxImage image = lxtest::BuildLxImage(Spec());
  // Without the zero byte: three entries, then the end of the file ends the table.
  image.bytes.pop_back();
  {
    Opened opened = Open(image);
    std::uint32_t count = 0;
    const auto entries =
        Table(opened, lxinspect::NonResidentNameTablePosition(opened.header), &count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(entries.back().name, "Delta");
  }
  // Cut inside the last name: that entry is counted, with zeros for its name and ordinal.
  image.bytes.resize(image.bytes.size() - 4);
  Opened opened = Open(image);
  std::uint32_t count = 0;
  const auto entries =
      Table(opened, lxinspect::NonResidentNameTablePosition(opened.header), &count);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(entries.back().name, std::string(5, '\0'));
  EXPECT_EQ(entries.back().ordinal, 0);
}

// The wrapping case is summed in 64 bits to 0x100000070. Cut to 32 bits it would be 0x70, which
// lies inside the file.
TEST_F(NameTablesTest, NameTablesOutsideTheFileAreEmpty) {
  struct Case {
    const char* name;
    std::int64_t position;
  };
  const LxImage image = lxtest::BuildLxImage(Spec());
  const Case cases[] = {
      {"at the end", static_cast<std::int64_t>(image.bytes.size())},
      {"past the end", static_cast<std::int64_t>(image.bytes.size()) + 1000},
      {"resident offset wrapping 32 bits", std::int64_t{0x80} + 0xFFFFFFF0u},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Opened opened = Open(image);
    // The count starts at 7 so that the check shows ReadNameTable writes 0 rather than leaving the
    // value alone.
    std::uint32_t count = 7;
    EXPECT_TRUE(Table(opened, test.position, &count).empty());
    EXPECT_EQ(count, 0u);
  }
}

}  // namespace
