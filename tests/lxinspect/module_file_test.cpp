// ModuleFile: positioned reads, and the error state that ends tables at the end of a file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "lxinspect/module_file.h"
#include "tests/lxinspect/test_support.h"

namespace {

using lxinspect::ModuleFile;

class ModuleFileTest : public ::testing::Test {
 protected:
  // Bytes 0, 1, 2, ... 99.
  ModuleFile OpenCounting() {
    std::vector<std::uint8_t> bytes(100);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
      bytes[index] = static_cast<std::uint8_t>(index);
    }
    std::optional<ModuleFile> file = ModuleFile::Open(directory_.Write("COUNT.BIN", bytes));
    if (!file) throw std::runtime_error("cannot open COUNT.BIN");
    return std::move(*file);
  }

  lxtest::TempDirectory directory_;
};

TEST_F(ModuleFileTest, ReadsAtPositionsAndAdvances) {
  ModuleFile file = OpenCounting();
  EXPECT_EQ(file.Position(), 0);
  file.Seek(10);
  EXPECT_EQ(file.ReadValue<std::uint16_t>(), 0x0B0A);
  EXPECT_EQ(file.Position(), 12);
  EXPECT_EQ(file.ReadValue<std::uint32_t>(), 0x0F0E0D0Cu);
  file.Seek(96);
  EXPECT_EQ(file.ReadText(4), std::string("\x60\x61\x62\x63"));
  EXPECT_EQ(file.Position(), 100);
  EXPECT_NE(file.Position(), -1);
}

TEST_F(ModuleFileTest, ReadPastTheEndGivesZerosAndStaysFailed) {
  ModuleFile file = OpenCounting();
  file.Seek(98);
  std::array<std::uint8_t, 4> bytes{9, 9, 9, 9};
  EXPECT_FALSE(file.Read(bytes));
  // The whole request is zeros, not the two bytes that were there.
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(file.Position(), -1);
  // Positioning is ignored and good data reads as zeros from now on.
  file.Seek(1);
  EXPECT_EQ(file.Position(), -1);
  EXPECT_EQ(file.ReadValue<std::uint8_t>(), 0);
}

TEST_F(ModuleFileTest, PositionsBeyondTheFileFailOnRead) {
  struct Case {
    const char* name;
    std::int64_t position;
    bool seekFails;  // no 32-bit file pointer reaches it
  };
  const Case cases[] = {
      {"just past the end", 100, false},
      {"far past the end", 0x7FFFFFFF, false},
      {"beyond 31 bits", 0x80000000LL, true},
      {"beyond 32 bits", 0x1000000C4LL, true},
      {"negative", -1, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ModuleFile file = OpenCounting();
    file.Seek(test.position);
    EXPECT_EQ(file.Position() == -1, test.seekFails);
    EXPECT_EQ(file.ReadValue<std::uint8_t>(), 0);
    EXPECT_EQ(file.Position(), -1);
  }
}

TEST_F(ModuleFileTest, RereadsAfterMovingBackAndAcrossTheWindow) {
  // Larger than one read window, so that reads far apart need the file again.
  std::vector<std::uint8_t> bytes(200 * 1024);
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    bytes[index] = static_cast<std::uint8_t>(index * 7 + index / 256);
  }
  std::optional<ModuleFile> file = ModuleFile::Open(directory_.Write("BIG.BIN", bytes));
  ASSERT_TRUE(file);
  for (const std::size_t position : {std::size_t{150000}, std::size_t{3}, std::size_t{65534},
                                     std::size_t{65535}, bytes.size() - 2, std::size_t{70000}}) {
    SCOPED_TRACE(position);
    file->Seek(static_cast<std::int64_t>(position));
    EXPECT_EQ(file->ReadValue<std::uint16_t>(), bytes[position] | bytes[position + 1] << 8);
  }
  EXPECT_NE(file->Position(), -1);
}

TEST_F(ModuleFileTest, AWindowThatMetTheEndStillReadsBeforeIt) {
  ModuleFile file = OpenCounting();
  // The window from 90 holds the last ten bytes; what lies before it is read again.
  file.Seek(90);
  EXPECT_EQ(file.ReadValue<std::uint16_t>(), 0x5B5A);
  file.Seek(10);
  EXPECT_EQ(file.ReadValue<std::uint16_t>(), 0x0B0A);
  file.Seek(98);
  EXPECT_EQ(file.ReadValue<std::uint16_t>(), 0x6362);
  EXPECT_EQ(file.Position(), 100);
}

TEST_F(ModuleFileTest, TheEndOfTheFileIsWhereTheFirstReadMetIt) {
  // A twelve-byte stub whose pointer at 0x3C lies beyond its end.
  const std::string path = directory_.Write("STUB.EXE", {'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::optional<ModuleFile> file = ModuleFile::Open(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->ReadValue<std::uint16_t>(), 0x5A4D);
  // Bytes written after that read belong to no read of this file.
  std::vector<std::uint8_t> longer(0x40, 0x11);
  longer[0] = 'M';
  longer[1] = 'Z';
  directory_.Write("STUB.EXE", longer);
  file->Seek(0x3C);
  EXPECT_EQ(file->ReadValue<std::uint32_t>(), 0u);
  EXPECT_EQ(file->Position(), -1);
}

TEST_F(ModuleFileTest, OpensOnlyExistingFiles) {
  EXPECT_FALSE(ModuleFile::Open(directory_.Path() + "/MISSING.DLL"));
  EXPECT_FALSE(ModuleFile::Open(directory_.Path()));
  // Opening never creates the file.
  EXPECT_FALSE(ModuleFile::Open(directory_.Path() + "/MISSING.DLL"));
}

TEST_F(ModuleFileTest, MeasuresTheRestOfTheFile) {
  ModuleFile file = OpenCounting();
  EXPECT_EQ(file.BytesFrom(0), 100u);
  EXPECT_EQ(file.BytesFrom(99), 1u);
  EXPECT_EQ(file.BytesFrom(100), 0u);
  EXPECT_EQ(file.BytesFrom(0x100000000LL), 0u);
}

}  // namespace
