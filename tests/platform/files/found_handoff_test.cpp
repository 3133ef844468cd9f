// The hand-off from a search to the open that follows it: it opens only a regular file that the
// latest call of a search still open has handed out, and tells what it knows of the file's end;
// and the file systems whose short reads mark the end of a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "platform/posix/file_systems.h"
#include "platform/posix/find.h"
#include "tests/platform/files/test_support.h"

namespace {

using quorvex_test::TemporaryDirectory;
using quorvex_test::WriteFile;

// What the hand-off gives for a path: whether it opened the file, and the file's contents read
// through the descriptor it opened.
struct HandOff {
  bool opened = false;
  std::string contents;
  off_t size = -1;
  bool shortReadEnds = false;
};

HandOff TryHandOff(const std::string& path) {
  HandOff result;
  std::optional<os2find::FoundFile> found = os2find::OpenJustFound(path);
  if (!found) return result;
  result.opened = true;
  result.size = found->size;
  result.shortReadEnds = found->shortReadEnds;
  char buffer[256];
  ssize_t count = read(found->descriptor.Get(), buffer, sizeof buffer);
  if (count > 0) result.contents.assign(buffer, size_t(count));
  return result;
}

class FoundHandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(directory_ / "A.DLL", "MZ and more");
    WriteFile(directory_ / "B.DLL", "second");
    ASSERT_EQ(mkdir((directory_ / "C.DLL").c_str(), 0755), 0);
  }
  std::string Path(const std::string& name) const { return directory_ / name; }

  TemporaryDirectory directory_;
};

// One entry per call: only the entry the latest call handed out opens, a directory never does,
// and nothing opens once the search is closed.
TEST_F(FoundHandOffTest, OpensOnlyTheRegularFileTheLatestCallHandedOut) {
  EXPECT_FALSE(TryHandOff(Path("A.DLL")).opened) << "no search yet";
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 found{};
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst(Path("*.DLL").c_str(), &handle, FILE_DIRECTORY, &found, sizeof found,
                         &count, FIL_STANDARD),
            APIRET(NO_ERROR));
  const struct {
    const char* handedOut;
    const char* contents;  // nullptr: a directory, which is not handed on
  } steps[] = {{"A.DLL", "MZ and more"}, {"B.DLL", "second"}, {"C.DLL", nullptr}};
  for (size_t step = 0; step < std::size(steps); ++step) {
    SCOPED_TRACE(steps[step].handedOut);
    if (step > 0) {
      ASSERT_EQ(DosFindNext(handle, &found, sizeof found, &count), APIRET(NO_ERROR));
    }
    ASSERT_EQ(std::string(found.achName), steps[step].handedOut);
    for (const auto& other : steps) {
      HandOff handOff = TryHandOff(Path(other.handedOut));
      bool expected = &other == &steps[step] && other.contents != nullptr;
      EXPECT_EQ(handOff.opened, expected) << other.handedOut;
      if (expected) {
        EXPECT_EQ(handOff.contents, other.contents);
        EXPECT_EQ(handOff.size, off_t(handOff.contents.size())) << "the size the search read";
        EXPECT_FALSE(handOff.shortReadEnds);
      }
    }
    // Another directory's file of the same name is not the one found.
    EXPECT_FALSE(TryHandOff("/" + std::string(steps[step].handedOut)).opened);
  }
  ASSERT_EQ(DosFindClose(handle), APIRET(NO_ERROR));
  EXPECT_FALSE(TryHandOff(Path("C.DLL")).opened);
  EXPECT_FALSE(TryHandOff(Path("B.DLL")).opened) << "the search is closed";
}

// A search that asked for names only does not know the size; the file system tells whether a
// read that stops short has met the end.
TEST_F(FoundHandOffTest, ANamesOnlySearchTellsHowTheEndIsFound) {
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 found{};
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst(Path("A.DLL").c_str(), &handle, FILE_NORMAL, &found, sizeof found, &count,
                         FIL_NAMESONLY),
            APIRET(NO_ERROR));
  int directory = open(directory_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  bool keepsFilesWhole = os2files::KeepsFilesWhole(directory);
  close(directory);
  HandOff handOff = TryHandOff(Path("A.DLL"));
  EXPECT_TRUE(handOff.opened);
  EXPECT_EQ(handOff.contents, "MZ and more");
  EXPECT_EQ(handOff.size, 0);
  EXPECT_EQ(handOff.shortReadEnds, keepsFilesWhole);
  EXPECT_EQ(DosFindClose(handle), APIRET(NO_ERROR));
}

TEST(KeepsFilesWholeTest, MemoryAndDiskFileSystemsDoGeneratedOnesDoNot) {
  const struct {
    const char* directory;
    bool keepsFilesWhole;
  } cases[] = {{"/dev/shm", true}, {"/proc", false}, {"/sys", false}, {"/proc/self", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    int directory = open(c.directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    EXPECT_EQ(os2files::KeepsFilesWhole(directory), c.keepsFilesWhole);
    close(directory);
  }
  EXPECT_FALSE(os2files::KeepsFilesWhole(-1)) << "a file system that cannot be asked";
}

}  // namespace
