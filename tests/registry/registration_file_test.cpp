/*
 * Tests WriteRegistration and ReadRegistration in two ways: byte-for-byte against FileBytes, which
 * builds the expected header and records from fixture Records, and by reading files back into a
 * PluginList. MakeList turns fixture Records into list entries for writing, and ExpectListIs
 * compares what was read against the same fixtures. Each test gets a fresh TempDir, with
 * QUORVEX.REG inside it as the only file path. The cases cover header checks, how texts and flags
 * are stored, appending on read, files that cannot be opened, and OS/2 drive paths.
 */
#include "registry/registration_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/registry/record_fixtures.h"
#include "tests/registry/registration_bytes.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using namespace registration_bytes;
using record_fixtures::ExpectRecordIs;
using record_fixtures::MakeRecord;
using testing_support::TempDir;

// Keeps the fixture order, so the list written and the vector later compared line up index by
// index.
PluginList MakeList(const std::vector<Record>& records) {
  PluginList list;
  for (const Record& record : records) list.push_back(MakeRecord(record));
  return list;
}

// The size is asserted first, so the loop never indexes past either side; a mismatch is labelled
// with its index, such as "record 2".
void ExpectListIs(const PluginList& list, const std::vector<Record>& expected) {
  ASSERT_EQ(list.size(), expected.size());
  for (size_t index = 0; index < list.size(); ++index)
    ExpectRecordIs(*list[index], expected[index], "record " + std::to_string(index));
}

class RegistrationFileTest : public ::testing::Test {
 protected:
  // The same name every test writes; the TempDir is new for each test, so no file carries over
  // between tests.
  std::string Path() const { return directory.File("QUORVEX.REG"); }

  TempDir directory;
};

TEST_F(RegistrationFileTest, AnEmptyListIsAHeaderAlone) {
  ASSERT_TRUE(WriteRegistration(Path(), PluginList()));
  EXPECT_EQ(directory.Read("QUORVEX.REG"), FileBytes({}, {}));
  // An empty list still gives the whole header with no records; 83 is also the only header size
  // the reader accepts, as HeaderChecks shows.
  EXPECT_EQ(directory.Read("QUORVEX.REG").size(), 83u);

  // The four settings are signed words written into the header in this order; here the third and
  // fourth are 640 and 480.
  LoaderSettings settings{0, 1, 640, 480};
  ASSERT_TRUE(WriteRegistration(Path(), PluginList(), settings));
  Header header;
  header.settings[0] = 0, header.settings[1] = 1, header.settings[2] = 640,
  header.settings[3] = 480;
  EXPECT_EQ(directory.Read("QUORVEX.REG"), FileBytes(header, {}));

  PluginList list;
  LoaderSettings read;
  // Even with no records to read, the settings out-parameter is filled from the header.
  ASSERT_TRUE(ReadRegistration(Path(), list, &read));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(read, settings);
}

TEST_F(RegistrationFileTest, RecordsAreWrittenInTheirStoredOrder) {
  Record full = FullRecord("A");
  Record sparse;  // every text absent, not Win32, disabled
  sparse.enabled = 0;
  Record pathOnly;
  pathOnly.modulePath = "D:\\WPB.DLL";
  // Full, sparse, then path-only: the read must give them back in this same order, not sorted or
  // grouped.
  std::vector<Record> records = {full, sparse, pathOnly};
  ASSERT_TRUE(WriteRegistration(Path(), MakeList(records), LoaderSettings{1, 1, -1, 200}));

  Header header;
  header.settings[1] = 1, header.settings[3] = 200;
  EXPECT_EQ(directory.Read("QUORVEX.REG"), FileBytes(header, records));

  PluginList list;
  LoaderSettings settings;
  ASSERT_TRUE(ReadRegistration(Path(), list, &settings));
  ExpectListIs(list, records);
  EXPECT_EQ(settings, (LoaderSettings{1, 1, -1, 200}));
}

// The format has no marker for an absent text, so "" and nullopt give identical bytes, and both
// read back as nullopt.
TEST_F(RegistrationFileTest, EmptyAndAbsentTextsAreStoredAlikeAndReadBackAbsent) {
  Record empty = FullRecord("A");
  empty.descriptions[4] = "";  // FileDescription
  empty.modulePath = "";
  Record absent = FullRecord("A");
  absent.descriptions[4] = std::nullopt;
  absent.modulePath = std::nullopt;

  ASSERT_TRUE(WriteRegistration(Path(), MakeList({empty})));
  std::string emptyBytes = directory.Read("QUORVEX.REG");
  ASSERT_TRUE(WriteRegistration(Path(), MakeList({absent})));
  EXPECT_EQ(directory.Read("QUORVEX.REG"), emptyBytes);
  EXPECT_EQ(emptyBytes, FileBytes({}, {absent}));

  PluginList list;
  // A null settings pointer is allowed; the reader then fills only the list.
  ASSERT_TRUE(ReadRegistration(Path(), list, nullptr));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Description(DescriptionField::FileDescription), std::nullopt);
  EXPECT_EQ(list[0]->ModulePath(), std::nullopt);
}

TEST_F(RegistrationFileTest, ManyRecordsAcrossBufferBoundariesRoundTrip) {
  std::vector<Record> records;
  // Fields are varied by index so that neighbouring records differ; index 105, for example, is a
  // multiple of 3, 5 and 7, so it loses description 1 (105 % 13 = 1), is not Win32 and is
  // disabled.
  for (int index = 0; index < 700; ++index) {
    Record record = FullRecord(std::to_string(index));
    if (index % 3 == 0) record.descriptions[index % 13] = std::nullopt;
    if (index % 5 == 0) record.isWin32 = 0;
    if (index % 7 == 0) record.enabled = 0;
    records.push_back(record);
  }
  // Texts longer than the 10240-byte buffer, one of them a single text.
  records[10].descriptions[12] = std::string(25000, 'c');
  // Exactly the buffer size, so this text ends right at a buffer's end.
  records[11].modulePath = std::string(10240, 'p');
  ASSERT_TRUE(WriteRegistration(Path(), MakeList(records)));
  ASSERT_EQ(directory.Read("QUORVEX.REG"), FileBytes({}, records));

  PluginList list;
  ASSERT_TRUE(ReadRegistration(Path(), list, nullptr));
  ExpectListIs(list, records);
}

// The file's record B comes after the A already in the list; the reader does not clear the list
// first.
TEST_F(RegistrationFileTest, ReadingAppendsToTheList) {
  directory.Write("QUORVEX.REG", FileBytes({}, {FullRecord("B")}));
  PluginList list = MakeList({FullRecord("A")});
  ASSERT_TRUE(ReadRegistration(Path(), list, nullptr));
  ExpectListIs(list, {FullRecord("A"), FullRecord("B")});
}

// Flag words other than 0 and 1 come back unchanged; the reader keeps the stored word and does not
// reduce it to a bool.
TEST_F(RegistrationFileTest, FlagsAreReadAsStored) {
  Record record = FullRecord("A");
  record.isWin32 = 7;
  record.enabled = 0x80000000u;
  directory.Write("QUORVEX.REG", FileBytes({}, {record}));
  PluginList list;
  ASSERT_TRUE(ReadRegistration(Path(), list, nullptr));
  ExpectListIs(list, {record});
}

// A text is cut at its first NUL, so "Name\0Tail" reads as "Name", and a leading NUL leaves an
// empty text, which reads as absent; the fields around them are unaffected.
TEST_F(RegistrationFileTest, AStoredTextEndsAtItsFirstNul) {
  Record stored = FullRecord("A");
  stored.descriptions[5] = std::string("Name\0Tail", 9);
  stored.descriptions[6] = std::string("\0Company", 8);
  directory.Write("QUORVEX.REG", FileBytes({}, {stored}));
  PluginList list;
  ASSERT_TRUE(ReadRegistration(Path(), list, nullptr));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Description(DescriptionField::ProductName), "Name");
  EXPECT_EQ(list[0]->Description(DescriptionField::CompanyName), std::nullopt);
  EXPECT_EQ(list[0]->Description(DescriptionField::FileVersion), "FileVersionA");
}

// From the table: a version no newer than the default header's is accepted, with its words
// compared as signed values, so -1 counts as older; a newer value in any word is refused; the
// signature area's contents are not checked; and only a header size of 83 is accepted.
TEST_F(RegistrationFileTest, HeaderChecks) {
  struct Case {
    const char* name;
    Header header;
    bool accepted;
  } cases[] = {
      {"this version", {}, true},
      {"older minor", {.version = {1, 0, 3, 9}}, true},
      {"older major", {.version = {0, 9, 9, 9}}, true},
      {"negative last word", {.version = {1, 0, 4, -1}}, true},  // words are signed
      {"negative first word", {.version = {-1, 9, 9, 9}}, true},
      {"newer revision", {.version = {1, 0, 4, 1}}, false},
      {"newer minor", {.version = {1, 0, 5, 0}}, false},
      {"newer word 2", {.version = {1, 1, 0, 0}}, false},
      {"newer major", {.version = {2, 0, 0, 0}}, false},
      {"other signature", {.signatureArea = SignatureArea("Some Other Registration Data")}, true},
      {"all-blank signature area", {.signatureArea = std::string(51, ' ')}, true},
      {"padding not read",
       {.signatureArea = SignatureArea("Quorvex Plug-in Registration File", 'x')},
       true},
      {"header size 84", {.headerSize = 84}, false},
      {"header size 82", {.headerSize = 82}, false},
      {"header size 0", {.headerSize = 0}, false},
  };
  // These values match no case's header, so a refused read that left them alone shows it wrote
  // nothing back.
  const LoaderSettings untouched{5, 6, 7, 8};
  for (const Case& c : cases) {
    Header header = c.header;
    header.settings[0] = 0, header.settings[1] = 1, header.settings[2] = 300,
    header.settings[3] = 400;
    directory.Write("QUORVEX.REG", FileBytes(header, {FullRecord("A")}));
    // Z is already in the list, so an accepted read must append A after it and a refused one must
    // leave Z alone.
    PluginList list = MakeList({FullRecord("Z")});
    LoaderSettings settings = untouched;
    EXPECT_EQ(ReadRegistration(Path(), list, &settings), c.accepted) << c.name;
    if (c.accepted) {
      ExpectListIs(list, {FullRecord("Z"), FullRecord("A")});
      EXPECT_EQ(settings, (LoaderSettings{0, 1, 300, 400})) << c.name;
    } else {
      ExpectListIs(list, {FullRecord("Z")});
      EXPECT_EQ(settings, untouched) << c.name;
    }
  }
}

TEST_F(RegistrationFileTest, ANegativeRecordCountReadsNoRecords) {
  std::string bytes = FileBytes({}, {FullRecord("A")});
  Header header;
  header.recordCount = -1;
  // Only the 83 header bytes are replaced, so record A's bytes still follow a count of -1; the
  // read succeeds, but no record is taken.
  bytes.replace(0, 83, HeaderBytes(header));
  directory.Write("QUORVEX.REG", bytes);
  PluginList list;
  EXPECT_TRUE(ReadRegistration(Path(), list, nullptr));
  EXPECT_TRUE(list.empty());
}

TEST_F(RegistrationFileTest, FilesThatCannotBeOpenedForWritingAreRefused) {
  PluginList list = MakeList({FullRecord("Z")});
  EXPECT_FALSE(ReadRegistration(Path(), list, nullptr));  // missing
  EXPECT_FALSE(ReadRegistration("", list, nullptr));
  EXPECT_FALSE(ReadRegistration(directory.Path(), list, nullptr));  // a directory

  // Read-only: the file is opened for reading and writing, as the system always has.
  directory.Write("QUORVEX.REG", FileBytes({}, {FullRecord("A")}));
  chmod(Path().c_str(), 0444);
  EXPECT_FALSE(ReadRegistration(Path(), list, nullptr));
  // No failed open appends anything; Z is still the only entry.
  ExpectListIs(list, {FullRecord("Z")});
}

// The second, shorter write must truncate, so no bytes of the two-record file are left after the
// new header.
TEST_F(RegistrationFileTest, WritingReplacesALongerFileWholly) {
  ASSERT_TRUE(WriteRegistration(Path(), MakeList({FullRecord("A"), FullRecord("B")})));
  ASSERT_TRUE(WriteRegistration(Path(), PluginList()));
  EXPECT_EQ(directory.Read("QUORVEX.REG"), FileBytes({}, {}));
}

TEST_F(RegistrationFileTest, HostAndOs2PathsAreBothAccepted) {
  {
    // OS2_DRIVES maps Q: to the temp directory, so "Q:\QUORVEX.REG" names the same host file as
    // Path(); the variable is restored when the block ends, and the read below then uses the host
    // path.
    testing_support::ScopedEnvironment drives("OS2_DRIVES", "Q:=" + directory.Path());
    EXPECT_TRUE(WriteRegistration("Q:\\QUORVEX.REG", MakeList({FullRecord("A")})));
  }
  PluginList list;
  ASSERT_TRUE(ReadRegistration(Path(), list, nullptr));
  ExpectListIs(list, {FullRecord("A")});
}

}  // namespace
}  // namespace quorvex
