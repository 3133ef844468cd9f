// Damaged registration files are refused, or read as far as they are sound, without a crash and
// without allocating more than the file could hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "registry/registration_file.h"
#include "registry/registration_stream.h"
#include "tests/registry/allocation_probe.h"
#include "tests/registry/record_fixtures.h"
#include "tests/registry/registration_bytes.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using namespace registration_bytes;
using record_fixtures::ExpectRecordIs;
using record_fixtures::ExpectSameRecord;
using record_fixtures::MakeRecord;
using testing_support::AllocationProbe;
using testing_support::TempDir;

// Values the header never holds. A read that stops before the header keeps them, and that shows
// the settings were never written.
const LoaderSettings kUntouched{5, 6, 7, 8};

class RegistrationDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Record first = FullRecord("A");
    // The first record lacks field 9, so a zero length is among the texts the reader must handle.
    first.descriptions[8] = std::nullopt;
    records = {first, FullRecord("B")};
    Header header;
    // Settings 0 to 3 differ from kUntouched, so they show that the header was read.
    header.settings[0] = 0, header.settings[1] = 1, header.settings[2] = 2, header.settings[3] = 3;
    good = FileBytes(header, records);
    // The header takes 83 bytes, so the first record ends at 83 plus its own size; the assert
    // checks that the two records fill the rest of the file.
    recordEnds = {83 + RecordBytes(records[0]).size()};
    recordEnds.push_back(recordEnds[0] + RecordBytes(records[1]).size());
    ASSERT_EQ(recordEnds[1], good.size());
  }

  struct Outcome {
    bool result = false;
    PluginList list;
    LoaderSettings settings = kUntouched;
    size_t largestAllocation = 0;
  };

  // Reads bytes as a registration file into a list that already holds one record.
  Outcome Read(const std::string& bytes) {
    // A new file each time: truncating the old one waits for the disk.
    std::filesystem::remove(directory.File("QUORVEX.REG"));
    directory.Write("QUORVEX.REG", bytes);
    Outcome outcome;
    // The sentinel shows that a read appends to the list and never clears or changes what it held.
    outcome.list.push_back(MakeRecord(FullRecord("SENTINEL")));
    // The probe records the largest single allocation made during the read.
    AllocationProbe probe;
    outcome.result =
        ReadRegistration(directory.File("QUORVEX.REG"), outcome.list, &outcome.settings);
    outcome.largestAllocation = probe.Largest();
    return outcome;
  }

  // The sentinel, then the first `read` records of the good file.
  void ExpectRead(const Outcome& outcome, size_t read, const std::string& context) {
    ASSERT_EQ(outcome.list.size(), 1 + read) << context;
    ExpectRecordIs(*outcome.list[0], FullRecord("SENTINEL"), context + ", sentinel");
    for (size_t index = 0; index < read; ++index)
      ExpectRecordIs(*outcome.list[1 + index], records[index], context);
  }

  // No allocation beyond the read buffer or the file's size and a terminator.
  static void ExpectModestAllocation(const Outcome& outcome, size_t fileSize,
                                     const std::string& context) {
    // The bound is the larger of the reader's buffer and the file plus one byte, so a length field
    // that claims gigabytes must not size an allocation.
    EXPECT_LE(outcome.largestAllocation, std::max(kRegistrationBufferSize, fileSize + 1))
        << context;
  }

  TempDir directory;
  std::vector<Record> records;
  std::string good;
  std::vector<size_t> recordEnds;
};

TEST_F(RegistrationDamageTest, TruncatedAtEveryOffset) {
  Outcome whole = Read(good);
  EXPECT_TRUE(whole.result);
  ExpectRead(whole, 2, "whole file");

  // Every prefix shorter than the whole file fails, yet records that lie wholly inside the prefix
  // are kept.
  for (size_t length = 0; length < good.size(); ++length) {
    std::string context = "cut at " + std::to_string(length);
    Outcome outcome = Read(good.substr(0, length));
    EXPECT_FALSE(outcome.result) << context;
    ExpectModestAllocation(outcome, length, context);
    // Below 83 bytes the header itself is cut, so there is no record and the settings are left
    // alone.
    if (length < 83) {
      ExpectRead(outcome, 0, context);
      EXPECT_EQ(outcome.settings, kUntouched) << context;
    } else {
      // For example, a cut one byte before recordEnds[1] keeps only the first record.
      size_t wholeRecords = size_t(std::count_if(recordEnds.begin(), recordEnds.end(),
                                                 [&](size_t end) { return end <= length; }));
      ExpectRead(outcome, wholeRecords, context);
      EXPECT_EQ(outcome.settings, (LoaderSettings{0, 1, 2, 3})) << context;
    }
  }
}

TEST_F(RegistrationDamageTest, OneFieldChanged) {
  // The length field of the second record's module path: after its thirteen texts and IsWin32.
  size_t pathLength = recordEnds[0] + 4;
  for (const auto& text : records[1].descriptions) pathLength += TextBytes(text).size();
  // The header's 83 bytes and the 4-byte length put the first text at 87, so this length runs
  // exactly to the end of the file and leaves nothing for the rest of the record.
  uint32_t afterFirstLength = uint32_t(good.size() - 87);
  // Likewise, the bytes after the second path's length field.
  uint32_t afterPathLength = uint32_t(good.size() - pathLength - 4);

  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    bool result;
    size_t recordsRead;
  } cases[] = {
      {"record count 2^31-1", 63, 0x7FFFFFFF, false, 2},
      {"record count 3", 63, 3, false, 2},
      {"record count 1", 63, 1, true, 1},  // what follows is not read
      {"record count 0", 63, 0, true, 0},
      {"record count -2^31", 63, 0x80000000, true, 0},
      {"first text 4 GiB long", 83, 0xFFFFFFFF, false, 0},
      {"first text 2 GiB long", 83, 0x80000000, false, 0},
      {"first text one byte past the end", 83, afterFirstLength + 1, false, 0},
      {"first text up to the end", 83, afterFirstLength, false, 0},
      {"second path 4 GiB long", pathLength, 0xFFFFFFFF, false, 1},
      {"second path one byte past the end", pathLength, afterPathLength + 1, false, 1},
      {"second path up to the end", pathLength, afterPathLength, false, 1},
  };
  // The record count sits at 63: a 51-byte signature, a 4-byte size and four 2-byte version words.
  // A count above two runs out of bytes after two records and fails. A smaller count succeeds and
  // ignores what follows, and a negative one reads nothing and succeeds.
  for (const Case& c : cases) {
    std::string bytes = good;
    // Four little-endian bytes replace the field in place, so the file keeps its length.
    bytes.replace(c.offset, 4, Unsigned32(c.value));
    Outcome outcome = Read(bytes);
    EXPECT_EQ(outcome.result, c.result) << c.name;
    ExpectRead(outcome, c.recordsRead, c.name);
    EXPECT_EQ(outcome.settings, (LoaderSettings{0, 1, 2, 3})) << c.name;
    ExpectModestAllocation(outcome, bytes.size(), c.name);
  }
}

TEST_F(RegistrationDamageTest, RandomBytes) {
  // A fixed seed makes every round the same from run to run.
  std::mt19937 random(20240229);
  auto randomBytes = [&](size_t count) {
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = char(random() & 0xFF);
    return bytes;
  };
  for (int round = 0; round < 600; ++round) {
    std::string bytes;
    switch (round % 3) {
      case 0:  // anything at all
        bytes = randomBytes(random() % 400);
        break;
      case 1:  // a sound header over anything
        bytes = HeaderBytes({.recordCount = int32_t(random() % 8)}) + randomBytes(random() % 400);
        break;
      default:  // the good file with a few bytes changed
        bytes = good;
        // One to four bytes change, set by round % 4.
        for (int change = 0; change < 1 + round % 4; ++change)
          bytes[random() % bytes.size()] = char(random() & 0xFF);
        break;
    }
    std::string context = "round " + std::to_string(round);
    Outcome outcome = Read(bytes);
    ExpectModestAllocation(outcome, bytes.size(), context);
    // Only accepted reads go on to the round trip; a failed read need only have kept within the
    // allocation bound.
    if (!outcome.result) continue;
    // What was read whole is written and read back the same.
    std::string again = directory.File("AGAIN.REG");
    ASSERT_TRUE(WriteRegistration(again, outcome.list, outcome.settings)) << context;
    PluginList list;
    LoaderSettings settings;
    ASSERT_TRUE(ReadRegistration(again, list, &settings)) << context;
    EXPECT_EQ(settings, outcome.settings) << context;
    ASSERT_EQ(list.size(), outcome.list.size()) << context;
    for (size_t index = 0; index < list.size(); ++index)
      ExpectSameRecord(*list[index], *outcome.list[index], context);
  }
}

}  // namespace
}  // namespace quorvex
