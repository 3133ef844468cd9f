// The PE signature test on small made files and on real executables no one here wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "pefind/pe_signature.h"
#include "tests/pefind/images.h"
#include "tests/support/temp_dir.h"

namespace {

using pefind::IsPeFile;
using pefind_test::FormatSaysPe;
using pefind_test::PeImage;
using pefind_test::StubPointingAt;

// Rewrites only the four pointer bytes of a copy; the "PE" stays at 0x80, where a changed pointer
// no longer finds it.
std::string WithPointer(std::string image, std::uint32_t offset) {
  for (std::size_t index = 0; index < 4; ++index) {
    image[pefind_test::kNewHeaderPointer + index] =
        static_cast<char>((offset >> (8 * index)) & 0xFF);
  }
  return image;
}

TEST(PeSignature, MadeFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    bool isPe;
  };
  // substr(0, 0x82) keeps the "PE" at 0x80–0x81 and drops "zz", while 0x81 keeps only "P". "MZ"
  // plus 0x30 zeros is 0x32 bytes, short of the four pointer bytes at 0x3C. A pointer of 0 finds
  // "MZ", not "PE".
  const Case cases[] = {
      {"stub pointing at PE", PeImage(), true},
      {"PE at the very start, no stub", std::string("PE\0\0", 4) + std::string(60, 'x'), true},
      {"PE alone", "PE", true},
      {"only the two letters are compared", StubPointingAt("PEzz").substr(0, 0x82), true},
      {"stub pointing at LX", StubPointingAt("LX"), false},
      {"stub pointing at NE", StubPointingAt("NE"), false},
      {"stub pointing at LE", StubPointingAt("LE"), false},
      {"lower-case pe", StubPointingAt("pe"), false},
      {"lower-case mz", "mz" + StubPointingAt("PE").substr(2), false},
      {"pointer to the stub itself", WithPointer(PeImage(), 0), false},
      {"pointer past the end", WithPointer(PeImage(), 0x10000), false},
      {"pointer beyond 2 GiB", WithPointer(PeImage(), 0xFFFFFFFE), false},
      {"PE cut after its first letter", StubPointingAt("PE").substr(0, 0x81), false},
      {"stub too short for its pointer", "MZ" + std::string(0x30, '\0'), false},
      {"MZ alone", "MZ", false},
      {"one byte", "P", false},
      {"empty", "", false},
      {"ELF",
       "\x7f"
       "ELF" +
           std::string(60, '\0'),
       false},
  };
  testing_support::TempDir directory;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The table is checked against the format itself, then against the finder.
    EXPECT_EQ(FormatSaysPe(test.bytes), test.isPe);
    // The same name is rewritten in each case, so every case reads only its own bytes.
    EXPECT_EQ(IsPeFile(directory.Write("FILE.EXE", test.bytes)), test.isPe);
  }
}

TEST(PeSignature, WhatCannotBeOpenedIsNoPeFile) {
  testing_support::TempDir directory;
  // A directory with an executable's name cannot be read as a file.
  std::filesystem::create_directory(directory.File("LOOKS.EXE"));
  EXPECT_FALSE(IsPeFile(directory.File("LOOKS.EXE")));
  EXPECT_FALSE(IsPeFile(directory.File("MISSING.EXE")));
  // An empty path names no file at all.
  EXPECT_FALSE(IsPeFile(""));
}

// A file shared for reading and writing by someone else is still read.
TEST(PeSignature, ReadsAFileThatIsOpenElsewhere) {
  testing_support::TempDir directory;
  const std::string path = directory.Write("BUSY.DLL", PeImage());
  // The append-mode writer keeps the file open for writing while IsPeFile reads it.
  std::ofstream writer(path, std::ios::binary | std::ios::app);
  ASSERT_TRUE(writer);
  EXPECT_TRUE(IsPeFile(path));
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // The {} end iterator reads to end of file; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Every real file: the answer the format gives for its bytes (e_lfanew at 0x3C and the two
// letters there), and what the manifest's class column says of it.
TEST(PeSignature, RealExecutables) {
  // The fixture directory is fixed at build time; without a manifest the test is skipped, not
  // failed.
  const std::filesystem::path root = std::filesystem::path(QUORVEX_FIXTURES_DIR) / "pe";
  std::ifstream manifest(root / "MANIFEST.tsv");
  if (!manifest) GTEST_SKIP() << "no PE fixtures at " << root;
  std::string line;
  // The first manifest line holds column names and is skipped.
  std::getline(manifest, line);  // column names
  int pe = 0;
  int notPe = 0;
  while (std::getline(manifest, line)) {
    std::istringstream columns(line);
    // Six tab-separated columns are read in order; only file, size and kind are checked, and the
    // others are read to get past them.
    std::string file, size, hash, source, original, kind;
    std::getline(columns, file, '\t');
    std::getline(columns, size, '\t');
    std::getline(columns, hash, '\t');
    std::getline(columns, source, '\t');
    std::getline(columns, original, '\t');
    std::getline(columns, kind, '\t');
    SCOPED_TRACE(file + " (" + kind + ")");
    const std::filesystem::path path = root / file;
    const std::string bytes = ReadAll(path);
    // A size that differs from the manifest means the fixture is not the listed file, so the test
    // stops at once.
    ASSERT_EQ(std::to_string(bytes.size()), size);
    const bool expected = FormatSaysPe(bytes);
    // The byte-level answer must agree with the manifest's class and with the finder.
    EXPECT_EQ(expected, kind.starts_with("MZ+PE"));
    EXPECT_EQ(IsPeFile(path.string()), expected);
    // Counts each answer for the check below.
    ++(expected ? pe : notPe);
  }
  // Both counts must be above zero, so the fixtures test both a yes and a no answer.
  EXPECT_GT(pe, 0);
  EXPECT_GT(notPe, 0);
}

}  // namespace
