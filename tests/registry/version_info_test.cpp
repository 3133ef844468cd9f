// The version resource walk, on resources laid out here by the VS_VERSIONINFO rules and on real
// ones taken from Win32 modules.
#include "registry/version_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/registry/scan_test_support.h"

namespace quorvex {
namespace {

using Bytes = std::vector<uint8_t>;

// The description keys in field order: field number n reads kKeys[n - 1], so ProductVersion is
// field 1 and Comments is field 13, the numbering EveryKeySetsItsField checks.
constexpr std::array<const char*, kDescriptionFieldCount> kKeys = {
    "ProductVersion",   "MIMEType",        "FileOpenName", "FileExtents",  "FileDescription",
    "ProductName",      "CompanyName",     "FileVersion",  "InternalName", "LegalCopyright",
    "OriginalFilename", "LegalTrademarks", "Comments"};

// Appends the word little-endian, low byte first, so 0x04E4 becomes the bytes E4 04.
void PutWord(Bytes& out, uint16_t word) {
  out.push_back(uint8_t(word));
  out.push_back(uint8_t(word >> 8));
}

// Pads with zeros to a multiple of four counted from the start of out, which is the block's own
// start; a child lands on a 32-bit boundary of the whole resource only because every enclosing
// block starts on one too.
void PadToFour(Bytes& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// One block by the format: wLength, wValueLength, wType, the key with its NUL, padding, the
// value, then each child on a 32-bit boundary. Children are whole blocks, padded behind.
Bytes Node(std::u16string key, const Bytes& value, uint16_t valueLength, uint16_t type,
           const std::vector<Bytes>& children = {}) {
  // Six zero bytes hold the header until the size is known; only the low byte of wType is written
  // later, which is enough for types 0 and 1.
  Bytes out(6, 0);
  for (char16_t unit : key) PutWord(out, unit);
  PutWord(out, 0);
  PadToFour(out);
  out.insert(out.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    PadToFour(out);
    out.insert(out.end(), child.begin(), child.end());
  }
  // wLength covers header, key, padding, value and children, but no padding after the last child.
  // For String(u"A", u"x"): 6 header bytes, 4 for "A" and its NUL make 10, padding to 12, then 4
  // value bytes give wLength 16.
  out[0] = uint8_t(out.size());
  out[1] = uint8_t(out.size() >> 8);
  // wValueLength comes from the caller and is not checked against the value: text blocks pass
  // UTF-16 units, binary blocks pass bytes.
  out[2] = uint8_t(valueLength);
  out[3] = uint8_t(valueLength >> 8);
  out[4] = uint8_t(type);
  return out;
}

// A type-1 string entry; wValueLength counts units including the NUL, so u"xa|xb" gives 6 and an
// empty value still gives 1.
Bytes String(std::u16string key, std::u16string value) {
  Bytes text;
  for (char16_t unit : value) PutWord(text, unit);
  PutWord(text, 0);
  return Node(std::move(key), text, uint16_t(value.size() + 1), 1);
}

struct Entry {
  std::u16string key;
  std::u16string value;
};

// The defaults make a resource the reader accepts: the first four description keys, which a
// description needs, plus ProductName. Each other member varies one aspect of the layout for
// OneChangedFieldOfTheGoodResource.
struct Layout {
  std::vector<Entry> entries = {{u"ProductVersion", u"1.2.0.0"},
                                {u"MIMEType", u"application/x-a|application/x-b"},
                                {u"FileOpenName", u"A Files (*.xa)|B Files (*.xb)"},
                                {u"FileExtents", u"xa|xb"},
                                {u"ProductName", u"Sample"}};
  std::u16string rootKey = u"VS_VERSION_INFO";
  uint16_t tableType = 1;
  bool varFileInfoFirst = false;
};

// Builds VS_VERSION_INFO with a 52-byte fixed value, a StringFileInfo holding one table, and a
// VarFileInfo whose Translation words 0x0409 and 0x04E4 pair with the table key "040904E4".
// Children are passed as whole block byte strings, so Node does the padding between them.
Bytes VersionResource(const Layout& layout) {
  std::vector<Bytes> strings;
  for (const Entry& entry : layout.entries) strings.push_back(String(entry.key, entry.value));
  Bytes table = Node(u"040904E4", {}, 0, layout.tableType, strings);
  Bytes stringFileInfo = Node(u"StringFileInfo", {}, 0, 1, {table});
  Bytes translation;
  PutWord(translation, 0x0409);
  PutWord(translation, 0x04E4);
  Bytes varFileInfo = Node(u"VarFileInfo", {}, 0, 1, {Node(u"Translation", translation, 4, 0)});
  Bytes fixed(52, 0);
  // Only the signature bytes BD 04 EF FE are written; the rest of the fixed info stays zero.
  fixed[0] = 0xBD, fixed[1] = 0x04, fixed[2] = 0xEF, fixed[3] = 0xFE;
  std::vector<Bytes> children = {stringFileInfo, varFileInfo};
  // Puts VarFileInfo ahead of StringFileInfo, an order the reader rejects.
  if (layout.varFileInfoFirst) std::swap(children[0], children[1]);
  return Node(layout.rootKey, fixed, 52, 0, children);
}

// Keeps only the low byte of each unit, as the tested reader does, so the independent reading of
// real resources yields comparable texts; U+2122 becomes 0x22.
std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (char16_t unit : text) narrow += char(unit & 0xFF);
  return narrow;
}

// Reads a description field by its number through DescriptionField; the numbers used run from 1 to
// kDescriptionFieldCount.
Text Field(const PluginRecord& record, int number) {
  return record.Description(static_cast<DescriptionField>(number));
}

// Keys absent from the table read as an empty Text; the description alone sets neither IsWin32 nor
// the module path, and known keys write no report line.
TEST(VersionInfoTest, AGoodResourceGivesItsStringTable) {
  testing_support::CollectedReport report;
  std::unique_ptr<PluginRecord> record = ReadVersionInfoDescription(VersionResource({}), &report);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Field(*record, 1), "1.2.0.0");
  EXPECT_EQ(Field(*record, 2), "application/x-a|application/x-b");
  EXPECT_EQ(Field(*record, 3), "A Files (*.xa)|B Files (*.xb)");
  EXPECT_EQ(Field(*record, 4), "xa|xb");
  EXPECT_EQ(Field(*record, 6), "Sample");
  // The fields whose keys the default layout lacks: FileDescription (5), and CompanyName (7)
  // through Comments (13).
  for (int number : {5, 7, 8, 9, 10, 11, 12, 13}) EXPECT_EQ(Field(*record, number), Text());
  EXPECT_EQ(record->IsWin32(), 0u);
  EXPECT_EQ(record->ModulePath(), Text());
  EXPECT_TRUE(report.lines.empty());
}

// All thirteen keys in field order, each with a distinct value, read with a null report, which the
// reader accepts.
TEST(VersionInfoTest, EveryKeySetsItsField) {
  Layout layout;
  layout.entries.clear();
  for (const char* key : kKeys) {
    std::u16string wide(key, key + std::char_traits<char>::length(key));
    layout.entries.push_back({wide, u"value of " + wide});
  }
  std::unique_ptr<PluginRecord> record =
      ReadVersionInfoDescription(VersionResource(layout), nullptr);
  ASSERT_NE(record, nullptr);
  for (int number = 1; number <= kDescriptionFieldCount; ++number)
    EXPECT_EQ(Field(*record, number), std::string("value of ") + kKeys[number - 1]) << number;
}

// One change to the good resource each, and what the record then is.
TEST(VersionInfoTest, OneChangedFieldOfTheGoodResource) {
  // A named change to the default layout, and whether ReadVersionInfoDescription should then give
  // a record.
  struct Case {
    const char* name;
    void (*change)(Layout&);
    bool valid;
  };
  // A missing or empty required key, a misplaced VarFileInfo and another root key each reject the
  // resource; a string table of type 0 is still accepted; key matching is case-sensitive, so a
  // lower-case mimetype leaves MIMEType unset.
  const Case cases[] = {
      {"FileExtents missing", [](Layout& l) { l.entries.erase(l.entries.begin() + 3); }, false},
      {"ProductVersion empty", [](Layout& l) { l.entries[0].value = u""; }, false},
      {"VarFileInfo before StringFileInfo", [](Layout& l) { l.varFileInfoFirst = true; }, false},
      {"another root key", [](Layout& l) { l.rootKey = u"VS_VERSION_INFX"; }, false},
      {"string table type 0", [](Layout& l) { l.tableType = 0; }, true},
      {"MIMEType in lower case", [](Layout& l) { l.entries[1].key = u"mimetype"; }, false},
  };
  for (const Case& c : cases) {
    Layout layout;
    c.change(layout);
    EXPECT_EQ(ReadVersionInfoDescription(VersionResource(layout), nullptr) != nullptr, c.valid)
        << c.name;
  }
}

// Keys that differ from a description key only in case neither set nor replace that field; with a
// report given, each is written as an Unknown info line with its value, in table order.
TEST(VersionInfoTest, KeysInAnotherCaseAreUnknownInfo) {
  Layout layout;
  layout.entries.push_back({u"mimetype", u"application/x-lower"});
  layout.entries.push_back({u"Fileextents", u"lower"});
  testing_support::CollectedReport report;
  std::unique_ptr<PluginRecord> record =
      ReadVersionInfoDescription(VersionResource(layout), &report);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Field(*record, 2), "application/x-a|application/x-b");
  EXPECT_EQ(Field(*record, 4), "xa|xb");
  EXPECT_EQ(report.lines, (std::vector<std::string>{"Unknown info: mimetype - application/x-lower",
                                                    "Unknown info: Fileextents - lower"}));
  // Without a verbose report nothing is written and the record is the same.
  EXPECT_NE(ReadVersionInfoDescription(VersionResource(layout), nullptr), nullptr);
}

// Each UTF-16 unit becomes its low byte, an empty value leaves its field absent, and of two
// entries with one key the later one wins.
TEST(VersionInfoTest, TextsKeepTheLowByteOfEachUnit) {
  Layout layout;
  layout.entries[3].value = u"x\u0141\u00E9\u2122";         // low bytes 41 E9 22
  layout.entries.push_back({u"CompanyName", u""});          // empty: stays absent
  layout.entries.push_back({u"ProductName", u"Replaced"});  // a later entry replaces
  std::unique_ptr<PluginRecord> record =
      ReadVersionInfoDescription(VersionResource(layout), nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Field(*record, 4), std::string("xA\xE9\x22"));
  EXPECT_EQ(Field(*record, 6), "Replaced");
  EXPECT_EQ(Field(*record, 7), Text());
}

// Cut anywhere, the resource is read only up to the cut: the record is whole exactly when the
// cut lies at or after the end of the FileExtents entry, the last required one.
TEST(VersionInfoTest, ACutResourceIsReadUpToTheCut) {
  Bytes whole = VersionResource({});
  Bytes extents = String(u"FileExtents", u"xa|xb");
  auto found = std::search(whole.begin(), whole.end(), extents.begin(), extents.end());
  ASSERT_NE(found, whole.end());
  // entriesEnd is the offset just past the FileExtents entry; the search finds it because String
  // builds the same bytes VersionResource placed in the table, and ProductName follows it.
  size_t entriesEnd = size_t(found - whole.begin()) + extents.size();
  // Every length from 0 to the whole size, both ends included; any cut before entriesEnd loses
  // some part of a required entry.
  for (size_t length = 0; length <= whole.size(); ++length) {
    Bytes cut(whole.begin(), whole.begin() + length);
    bool valid = ReadVersionInfoDescription(cut, nullptr) != nullptr;
    EXPECT_EQ(valid, length >= entriesEnd) << "cut at " << length;
  }
}

// ReadVersionInfoFields gives a record even with required fields missing, and IsValid reports
// that, so the test can see how far the walk got.
TEST(VersionInfoTest, AZeroLengthEntryEndsTheWalk) {
  Layout layout;
  // Comments goes third, ahead of FileOpenName, so the zeroed entry hides a required key behind
  // it.
  layout.entries.insert(layout.entries.begin() + 2, {u"Comments", u"before the zero"});
  Bytes bytes = VersionResource(layout);
  // The Comments entry's wLength set to 0: it and what follows it are not read.
  Bytes comments = String(u"Comments", u"before the zero");
  auto found = std::search(bytes.begin(), bytes.end(), comments.begin(), comments.end());
  ASSERT_NE(found, bytes.end());
  // The first two bytes of the found entry are its wLength.
  found[0] = 0;
  found[1] = 0;
  std::unique_ptr<PluginRecord> record = ReadVersionInfoFields(bytes, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Field(*record, 1), "1.2.0.0");
  EXPECT_EQ(Field(*record, 2), "application/x-a|application/x-b");
  EXPECT_EQ(Field(*record, 13), Text());
  // FileOpenName came after the zeroed entry, so it is absent and the record is not valid.
  EXPECT_EQ(Field(*record, 3), Text());
  EXPECT_FALSE(record->IsValid());
}

// --- Real version resources -------------------------------------------------------------------

// An independent reading of a real resource: blocks stepped by wLength, text values by
// wValueLength, collecting each string table entry.
struct RealEntry {
  std::string key;
  std::string value;
};

// Rounds up to a multiple of four: 13 and 16 both give 16.
size_t Up4(size_t offset) {
  return (offset + 3) & ~size_t(3);
}

// bytes.at throws std::out_of_range past the end, so an offset beyond a fixture fails the test
// instead of reading outside it.
uint16_t WordAt(const Bytes& bytes, size_t offset) {
  return uint16_t(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

// Absolute byte offsets into the resource: value start and size in bytes, end taken from wLength,
// children after the value rounded up to four.
struct RealBlock {
  std::u16string key;
  size_t valueStart;
  size_t valueLength;
  size_t end;
  size_t childrenStart;
};

// Reads the key unit by unit up to its NUL; for text values wValueLength counts units, so it is
// doubled to bytes. No field is checked against the format's rules.
RealBlock BlockAt(const Bytes& bytes, size_t offset, bool textValue) {
  RealBlock block{};
  block.end = offset + WordAt(bytes, offset);
  size_t at = offset + 6;
  while (WordAt(bytes, at) != 0) {
    block.key += char16_t(WordAt(bytes, at));
    at += 2;
  }
  block.valueStart = Up4(at + 2);
  block.valueLength = WordAt(bytes, offset + 2) * (textValue ? 2 : 1);
  block.childrenStart = Up4(block.valueStart + block.valueLength);
  return block;
}

// Steps the root's children by wLength and, in each StringFileInfo, its tables and their entries
// in order, keeping duplicates and empty values. Tables and entries start at valueStart, which
// equals childrenStart when a block's wValueLength is 0.
std::vector<RealEntry> StringTableEntries(const Bytes& bytes) {
  std::vector<RealEntry> entries;
  RealBlock root = BlockAt(bytes, 0, false);
  for (size_t child = root.childrenStart; child < root.end;) {
    RealBlock info = BlockAt(bytes, child, false);
    if (info.key == u"StringFileInfo") {
      for (size_t t = info.valueStart; t < info.end;) {
        RealBlock table = BlockAt(bytes, t, false);
        for (size_t e = table.valueStart; e < table.end;) {
          RealBlock entry = BlockAt(bytes, e, true);
          std::u16string value;
          // Stops at the first NUL or after wValueLength units: "1.0" with its NUL has
          // wValueLength 4, so 8 bytes, and stops after three units.
          for (size_t v = 0; v < entry.valueLength / 2; ++v) {
            uint16_t unit = WordAt(bytes, entry.valueStart + 2 * v);
            if (unit == 0) break;
            value += char16_t(unit);
          }
          entries.push_back({Narrow(entry.key), Narrow(value)});
          // The next sibling starts at this entry's end rounded up to four.
          e = Up4(entry.end);
        }
        t = Up4(table.end);
      }
    }
    child = Up4(info.end);
  }
  return entries;
}

// Gives an empty Bytes when the fixture cannot be opened, since the iterator of a failed stream is
// already at its end.
Bytes ReadFixture(const std::string& name) {
  std::ifstream file(std::string(QUORVEX_FIXTURES_DIR) + "/versioninfo/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Each fixture's expected fields and Unknown info lines come from the independent reading: entries
// with description keys fill their field, a later one replacing an earlier and an empty value
// leaving it absent; all other entries become report lines in table order.
TEST(VersionInfoTest, RealResourcesGiveTheirStringTables) {
  for (const char* name : {"libgpg-error-0.res", "wine-comctl32.res", "wine-npmshtml.res",
                           "wine-shell32.res", "wine-wininet.res"}) {
    Bytes bytes = ReadFixture(name);
    ASSERT_FALSE(bytes.empty()) << name;
    std::vector<RealEntry> entries = StringTableEntries(bytes);
    ASSERT_FALSE(entries.empty()) << name;

    std::array<Text, kDescriptionFieldCount> expected;
    std::vector<std::string> unknown;
    for (const RealEntry& entry : entries) {
      auto key = std::find(kKeys.begin(), kKeys.end(), entry.key);
      if (key == kKeys.end()) {
        unknown.push_back("Unknown info: " + entry.key + " - " + entry.value);
      } else {
        expected[size_t(key - kKeys.begin())] = entry.value.empty() ? Text() : Text(entry.value);
      }
    }
    testing_support::CollectedReport report;
    std::unique_ptr<PluginRecord> fields = ReadVersionInfoFields(bytes, &report);
    ASSERT_NE(fields, nullptr) << name;
    for (int number = 1; number <= kDescriptionFieldCount; ++number)
      EXPECT_EQ(Field(*fields, number), expected[size_t(number - 1)]) << name << " " << number;
    EXPECT_EQ(report.lines, unknown) << name;

    // Only these four fields decide whether ReadVersionInfoDescription gives a record, as the
    // synthetic cases showed for FileExtents and ProductVersion.
    bool required = expected[0] && expected[1] && expected[2] && expected[3];
    EXPECT_EQ(ReadVersionInfoDescription(bytes, nullptr) != nullptr, required) << name;
  }
}

TEST(VersionInfoTest, TheRealPluginResourceListsItsMIMEType) {
  // Hand-checked in the bytes of the npmshtml resource: its last string entry.
  std::unique_ptr<PluginRecord> fields =
      ReadVersionInfoFields(ReadFixture("wine-npmshtml.res"), nullptr);
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(Field(*fields, 2), "application/x-oleobject");
  EXPECT_EQ(Field(*fields, 1), "1.0");
  EXPECT_EQ(Field(*fields, 11), "npmshtml.dll");
  EXPECT_EQ(Field(*fields, 9), Text());  // InternalName holds only its NUL
}

}  // namespace
}  // namespace quorvex
