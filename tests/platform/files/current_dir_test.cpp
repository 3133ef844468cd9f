// Current drive and directory: DosQueryCurrentDisk, DosQueryCurrentDir, DosSetDefaultDisk and
// DosSetCurrentDir over a map of two drives; the working directory of the host follows them.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "tests/platform/files/test_support.h"

namespace {

using quorvex_test::ScopedEnvironment;
using quorvex_test::ScopedWorkingDirectory;
using quorvex_test::TemporaryDirectory;
using quorvex_test::WriteFile;

// Drives are numbered from 1 for A:, so C: is 3 and D: is 4. Number 0 means the current drive in
// DosQueryCurrentDir.
constexpr ULONG kDriveC = 3;
constexpr ULONG kDriveD = 4;

std::string WorkingDirectory() {
  char buffer[4096];
  // An empty string means getcwd failed.
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// The result has no drive and no leading backslash, for example "Dir\\Sub". On any error it is
// empty, after the expectation has recorded the code.
std::string CurrentDir(ULONG drive, APIRET expected = NO_ERROR) {
  BYTE buffer[CCHMAXPATH];
  ULONG size = sizeof buffer;
  APIRET rc = DosQueryCurrentDir(drive, buffer, &size);
  EXPECT_EQ(rc, expected);
  return rc == NO_ERROR ? std::string(reinterpret_cast<char*>(buffer)) : std::string();
}

ULONG CurrentDisk() {
  // disk starts at 99 so that a call which never writes it is visible.
  ULONG disk = 99, logical = 0;
  EXPECT_EQ(DosQueryCurrentDisk(&disk, &logical), APIRET(NO_ERROR));
  return disk;
}

// T/c is C:, T/d is D:; the test starts in C:\Dir\Sub.
class CurrentDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* directory : {"c", "c/Dir", "c/Dir/Sub", "d", "d/X", "outside"}) {
      ASSERT_EQ(mkdir((root_ / directory).c_str(), 0755), 0);
    }
    WriteFile(root_ / "c/FILE", "f");
    std::string drives = "C:=" + (root_ / "c") + ";D:=" + (root_ / "d");
    // OS2_DRIVES holds the drive map as "C:=path;D:=path". It is set before the working directory
    // changes so that the map is in force throughout the test.
    environment_ = std::make_unique<ScopedEnvironment>("OS2_DRIVES", drives.c_str());
    working_ = std::make_unique<ScopedWorkingDirectory>(root_ / "c/Dir/Sub");
    ASSERT_TRUE(working_->ok());
  }
  void TearDown() override {
    // Teardown undoes setup in reverse: the working directory is restored first, then the
    // environment.
    working_.reset();
    environment_.reset();
  }
  std::string T(const std::string& relative) const { return root_ / relative; }

  TemporaryDirectory root_;
  std::unique_ptr<ScopedEnvironment> environment_;
  std::unique_ptr<ScopedWorkingDirectory> working_;
};

TEST_F(CurrentDirTest, DiskAndDirectoryFollowTheWorkingDirectory) {
  ULONG disk = 0, logical = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), APIRET(NO_ERROR));
  EXPECT_EQ(disk, kDriveC);
  // The logical map sets bit n-1 for drive n: bit 2 is C: and bit 3 is D:.
  EXPECT_EQ(logical, (1u << 2) | (1u << 3));
  EXPECT_EQ(CurrentDir(0), "Dir\\Sub");
  EXPECT_EQ(CurrentDir(kDriveC), "Dir\\Sub");
  EXPECT_EQ(CurrentDir(kDriveD), "") << "another drive starts at its root";
  ASSERT_EQ(chdir(T("c").c_str()), 0);
  EXPECT_EQ(CurrentDir(0), "");
}

TEST_F(CurrentDirTest, QueryCurrentDirReportsTheSizeItNeeds) {
  BYTE buffer[CCHMAXPATH];
  ULONG size = 7;  // "Dir\Sub" needs 8 with its NUL
  EXPECT_EQ(DosQueryCurrentDir(0, buffer, &size), APIRET(ERROR_BUFFER_OVERFLOW));
  // On overflow, size is set to the length needed. The same variable then passes on the next call.
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(DosQueryCurrentDir(0, buffer, &size), APIRET(NO_ERROR));
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Dir\\Sub");
  size = sizeof buffer;
  // Drive 5 (E:) is not mapped; 27 is past the last drive letter.
  EXPECT_EQ(DosQueryCurrentDir(5, buffer, &size), APIRET(ERROR_INVALID_DRIVE));
  EXPECT_EQ(DosQueryCurrentDir(27, buffer, &size), APIRET(ERROR_INVALID_DRIVE));
}

TEST_F(CurrentDirTest, SetCurrentDirChangesTheWorkingDirectory) {
  EXPECT_EQ(DosSetCurrentDir(".."), APIRET(NO_ERROR));
  EXPECT_EQ(WorkingDirectory(), T("c/Dir"));
  // Names match whatever their case, but the current directory keeps the spelling on disk ("Sub",
  // later "Dir"). Forward slashes and a drive prefix are accepted.
  EXPECT_EQ(DosSetCurrentDir("SUB"), APIRET(NO_ERROR));
  EXPECT_EQ(CurrentDir(0), "Dir\\Sub");
  EXPECT_EQ(DosSetCurrentDir("\\"), APIRET(NO_ERROR));
  EXPECT_EQ(WorkingDirectory(), T("c"));
  EXPECT_EQ(DosSetCurrentDir("C:/dir"), APIRET(NO_ERROR));
  EXPECT_EQ(CurrentDir(0), "Dir");
  EXPECT_EQ(DosSetCurrentDir("MISSING"), APIRET(ERROR_PATH_NOT_FOUND));
  // A file is not a directory. This failure, and the others that follow, leave the working
  // directory at c/Dir.
  EXPECT_EQ(DosSetCurrentDir("\\FILE"), APIRET(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(DosSetCurrentDir("Q:\\"), APIRET(ERROR_INVALID_DRIVE));
  EXPECT_EQ(DosSetCurrentDir(""), APIRET(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(WorkingDirectory(), T("c/Dir"));
}

TEST_F(CurrentDirTest, EachDriveKeepsItsCurrentDirectory) {
  // Naming another drive changes that drive's directory, not the current drive.
  EXPECT_EQ(DosSetCurrentDir("D:\\x"), APIRET(NO_ERROR));
  EXPECT_EQ(CurrentDisk(), kDriveC);
  EXPECT_EQ(WorkingDirectory(), T("c/Dir/Sub"));
  EXPECT_EQ(CurrentDir(kDriveD), "X");
  // "D:" alone resolves to D:'s own current directory.
  EXPECT_EQ(Os2HostPath("D:"), T("d/X"));

  EXPECT_EQ(DosSetDefaultDisk(kDriveD), APIRET(NO_ERROR));
  EXPECT_EQ(CurrentDisk(), kDriveD);
  EXPECT_EQ(WorkingDirectory(), T("d/X"));
  EXPECT_EQ(CurrentDir(0), "X");
  EXPECT_EQ(CurrentDir(kDriveC), "Dir\\Sub") << "C: remembers where it was left";

  EXPECT_EQ(DosSetDefaultDisk(kDriveC), APIRET(NO_ERROR));
  EXPECT_EQ(WorkingDirectory(), T("c/Dir/Sub"));
  // Choosing the current drive again leaves everything in place.
  EXPECT_EQ(DosSetDefaultDisk(kDriveC), APIRET(NO_ERROR));
  EXPECT_EQ(WorkingDirectory(), T("c/Dir/Sub"));
}

TEST_F(CurrentDirTest, SetDefaultDiskRejectsUnmappedDrives) {
  // Drives 0 and 1 (A:) are unmapped here, just as 27 is out of range.
  EXPECT_EQ(DosSetDefaultDisk(0), APIRET(ERROR_INVALID_DRIVE));
  EXPECT_EQ(DosSetDefaultDisk(1), APIRET(ERROR_INVALID_DRIVE));
  EXPECT_EQ(DosSetDefaultDisk(27), APIRET(ERROR_INVALID_DRIVE));
  EXPECT_EQ(WorkingDirectory(), T("c/Dir/Sub"));
}

TEST_F(CurrentDirTest, AWorkingDirectoryOnNoDriveIsDriveZero) {
  // Once the working directory is outside the map, C: reports its root. DosSetDefaultDisk then
  // goes to T/c, not to c/Dir/Sub where the test began.
  ASSERT_EQ(chdir(T("outside").c_str()), 0);
  EXPECT_EQ(CurrentDisk(), 0u);
  CurrentDir(0, ERROR_INVALID_DRIVE);
  EXPECT_EQ(CurrentDir(kDriveC), "");
  EXPECT_EQ(DosSetDefaultDisk(kDriveC), APIRET(NO_ERROR));
  EXPECT_EQ(WorkingDirectory(), T("c"));
}

TEST(CurrentDirDefaultMapTest, TheHostRootIsDriveC) {
  // A null value unsets OS2_DRIVES, so the default map makes the host root drive C:. The expected
  // directory is the host path without its leading slash, with backslashes.
  ScopedEnvironment map("OS2_DRIVES", nullptr);
  TemporaryDirectory directory;
  ScopedWorkingDirectory working(directory.path());
  ASSERT_TRUE(working.ok());
  EXPECT_EQ(CurrentDisk(), kDriveC);
  std::string expected = directory.path().substr(1);
  for (char& c : expected) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(CurrentDir(0), expected);
}

}  // namespace
