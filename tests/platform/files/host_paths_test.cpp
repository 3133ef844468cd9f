// Path mapping: the drive map of OS2_DRIVES, case-insensitive look-up with an exact match
// winning, both separators, "." and "..", host paths, the 260-character limit, and the OS/2 form
// of host file names.
#include <sys/stat.h>
#include <unistd.h>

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

// The full OS/2 name of a path through the API, or "error N".
std::string FullName(const std::string& path) {
  char buffer[CCHMAXPATH];
  APIRET rc = DosQueryPathInfo(path.c_str(), FIL_QUERYFULLNAME, buffer, sizeof buffer);
  return rc == NO_ERROR ? std::string(buffer) : "error " + std::to_string(rc);
}

// A tree with two mapped drives:
//   T/c        C:   Dir/File.TXT, Dir/Sub/, Both/Foo, Both/foo
//   T/d        D:   X/
//   T/outside  on no drive
class HostPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* directory : {"c", "c/Dir", "c/Dir/Sub", "c/Both", "d", "d/X", "outside"}) {
      ASSERT_EQ(mkdir((root_ / directory).c_str(), 0755), 0);
    }
    WriteFile(root_ / "c/Dir/File.TXT", "f");
    WriteFile(root_ / "c/Both/Foo", "upper");
    WriteFile(root_ / "c/Both/foo", "lower");
    // A trailing separator and a lower-case letter in the map are accepted.
    drives_ = "C:=" + (root_ / "c") + ";d:=" + (root_ / "d") + "/";
    environment_ = std::make_unique<ScopedEnvironment>("OS2_DRIVES", drives_.c_str());
  }
  std::string T(const std::string& relative) const { return root_ / relative; }

  TemporaryDirectory root_;
  std::string drives_;
  std::unique_ptr<ScopedEnvironment> environment_;
};

struct MappingCase {
  const char* os2Path;
  const char* host;  // relative to the temporary directory; nullptr: no mapping
};

TEST_F(HostPathTest, AbsolutePathsMapThroughTheDriveTable) {
  const MappingCase cases[] = {
      {"C:\\Dir\\File.TXT", "c/Dir/File.TXT"},
      {"c:\\DIR\\file.txt", "c/Dir/File.TXT"},      // letter case is ignored
      {"C:/dir/FILE.txt", "c/Dir/File.TXT"},        // "/" separates as well
      {"C:\\Dir/Sub\\", "c/Dir/Sub"},               // mixed, trailing separator
      {"C:\\\\Dir\\\\File.TXT", "c/Dir/File.TXT"},  // doubled separators
      {"C:\\Dir\\New.Txt", "c/Dir/New.Txt"},        // missing names are kept as written
      {"C:\\NoDir\\New.Txt", "c/NoDir/New.Txt"},
      {"C:\\Dir\\.\\Sub\\..\\File.TXT", "c/Dir/File.TXT"},
      {"C:\\..\\..\\Dir", "c/Dir"},  // ".." stops at the root of the drive
      {"C:\\", "c"},
      {"D:\\x", "d/X"},
      {"d:/X/..", "d"},
      {"C:\\Both\\foo", "c/Both/foo"},  // an exact match wins
      {"C:\\Both\\Foo", "c/Both/Foo"},
      {"C:\\Both\\FOO", "c/Both/Foo"},  // else the first in byte order
      {"C:\\Both\\fOO", "c/Both/Foo"},
      {"C:\\Dir\\File.TXT\\x", "c/Dir/File.TXT/x"},  // below a file nothing is looked up
      {"C:\\dir\\file.txt\\X", "c/Dir/File.TXT/X"},
      {"Q:\\X", nullptr},  // an unmapped drive
      {"1:\\X", nullptr},
      {"", nullptr},
  };
  for (const MappingCase& c : cases) {
    std::string expected = c.host != nullptr ? T(c.host) : std::string();
    EXPECT_EQ(Os2HostPath(c.os2Path), expected) << c.os2Path;
  }
}

TEST_F(HostPathTest, NamesInOneDirectoryMapOneAfterAnother) {
  // Paths that share their directory part, mapped in turn, each as if it came alone.
  const MappingCase cases[] = {
      {"C:\\Dir\\File.TXT", "c/Dir/File.TXT"},
      {"C:\\Dir\\Sub", "c/Dir/Sub"},
      {"C:\\Dir\\.", "c/Dir"},
      {"C:\\Dir\\..", "c"},
      {"C:\\Dir\\New.Txt", "c/Dir/New.Txt"},
      {"C:\\DIR\\file.txt", "c/Dir/File.TXT"},
      {"D:\\Dir\\File.TXT", "d/Dir/File.TXT"},  // another drive, the same directory text
  };
  for (const MappingCase& c : cases) {
    std::string expected = c.host != nullptr ? T(c.host) : std::string();
    EXPECT_EQ(Os2HostPath(c.os2Path), expected) << c.os2Path;
  }
}

TEST_F(HostPathTest, IdentitiesTellFilesApartWhateverTheirNames) {
  ASSERT_EQ(symlink("Dir", T("c/Link").c_str()), 0);
  const std::string dir = Os2FileIdentity("C:\\Dir");
  EXPECT_NE(dir, "");
  EXPECT_EQ(Os2FileIdentity("c:\\DIR\\."), dir);
  EXPECT_EQ(Os2FileIdentity("C:\\Link"), dir);
  EXPECT_EQ(Os2FileIdentity(T("c/Dir/Sub/..")), dir);
  EXPECT_NE(Os2FileIdentity("C:\\Dir\\Sub"), dir);
  EXPECT_NE(Os2FileIdentity("D:\\X"), Os2FileIdentity("C:\\Dir\\Sub"));
  EXPECT_EQ(Os2FileIdentity("C:\\Missing"), "");
  EXPECT_EQ(Os2FileIdentity("Q:\\X"), "");
}

TEST_F(HostPathTest, LinksAreComponentsLikeAnyOther) {
  ASSERT_EQ(symlink("Dir", T("c/Link").c_str()), 0);
  ASSERT_EQ(symlink("Nowhere", T("c/Gone").c_str()), 0);
  const MappingCase cases[] = {
      {"C:\\Link\\File.TXT", "c/Link/File.TXT"},
      {"C:\\LINK\\file.txt", "c/Link/File.TXT"},
      {"C:\\Link\\Sub\\..\\File.TXT", "c/Link/File.TXT"},  // ".." is taken as written
      {"C:\\Gone", "c/Gone"},                              // a dangling link exists
      {"C:\\GONE", "c/Gone"},
      {"C:\\GONE\\X", "c/Gone/X"},
  };
  for (const MappingCase& c : cases) {
    EXPECT_EQ(Os2HostPath(c.os2Path), T(c.host)) << c.os2Path;
  }
}

// A link is followed to its end, in OS/2 form where the end lies on a drive; a name that is no
// link stays as written.
TEST_F(HostPathTest, LinkTargetsAreFollowedToTheirEnd) {
  ASSERT_EQ(symlink("Dir/File.TXT", T("c/ToFile").c_str()), 0);
  ASSERT_EQ(symlink("ToFile", T("c/ToLink").c_str()), 0);
  ASSERT_EQ(symlink("../New.REG", T("c/Dir/Sub/ToNew").c_str()), 0);
  ASSERT_EQ(symlink(T("d/X/Y.REG").c_str(), T("c/ToOtherDrive").c_str()), 0);
  ASSERT_EQ(symlink(T("outside/O.REG").c_str(), T("c/ToOutside").c_str()), 0);
  ASSERT_EQ(symlink("Loop", T("c/Loop").c_str()), 0);
  const struct {
    const char* name;
    std::string target;
  } cases[] = {
      {"C:\\ToFile", "C:\\Dir\\File.TXT"},         {"C:\\tolink", "C:\\Dir\\File.TXT"},
      {"C:\\Dir\\Sub\\ToNew", "C:\\Dir\\New.REG"},  // to a file not there yet
      {"C:\\ToOtherDrive", "D:\\X\\Y.REG"},        {"C:\\ToOutside", T("outside/O.REG")},
      {"C:\\Dir\\File.TXT", "C:\\Dir\\File.TXT"},  {"c:\\dir\\file.txt", "c:\\dir\\file.txt"},
      {"C:\\Missing.REG", "C:\\Missing.REG"},
  };
  for (const auto& c : cases) EXPECT_EQ(Os2LinkTarget(c.name), c.target) << c.name;
  // A link to itself ends the walk (rather than hanging it) at the link.
  EXPECT_EQ(Os2LinkTarget("C:\\Loop"), "C:\\Loop");
}

TEST_F(HostPathTest, UnmappedDrivesGiveInvalidDrive) {
  EXPECT_EQ(FullName("Q:\\X"), "error " + std::to_string(ERROR_INVALID_DRIVE));
  char buffer[CCHMAXPATH];
  EXPECT_EQ(DosQueryPathInfo("E:\\X", FIL_STANDARD, buffer, sizeof buffer),
            APIRET(ERROR_INVALID_DRIVE));
}

TEST_F(HostPathTest, RelativePathsFollowTheWorkingDirectory) {
  ScopedWorkingDirectory working(T("c/Dir"));
  ASSERT_TRUE(working.ok());
  const MappingCase cases[] = {
      {"file.txt", "c/Dir/File.TXT"},
      {".\\SUB", "c/Dir/Sub"},
      {"Sub/..\\File.TXT", "c/Dir/File.TXT"},
      {"..\\..\\..\\Both", "c/Both"},  // ".." stops at the root of the current drive
      {"\\Both\\FOO", "c/Both/Foo"},   // rooted: the root of the current drive
      {"C:sub", "c/Dir/Sub"},          // drive-relative: the drive's current directory
      {"C:", "c/Dir"},
      {"D:x", "d/X"},  // another drive: its root
  };
  for (const MappingCase& c : cases) {
    EXPECT_EQ(Os2HostPath(c.os2Path), T(c.host)) << c.os2Path;
  }
}

TEST_F(HostPathTest, PathsWithALeadingSlashAreHostPaths) {
  ScopedWorkingDirectory working(T("c/Dir"));
  ASSERT_TRUE(working.ok());
  EXPECT_EQ(Os2HostPath(T("c/dir/file.txt")), T("c/Dir/File.TXT"));
  EXPECT_EQ(Os2HostPath(T("outside")), T("outside"));
  // Its OS/2 form round-trips: a name outside every drive stays a host name.
  EXPECT_EQ(Os2HostPath(Os2PathFromHost(T("outside"))), T("outside"));
}

TEST_F(HostPathTest, RootedPathsOutsideEveryDriveUseTheHostRoot) {
  ScopedWorkingDirectory working(T("outside"));
  ASSERT_TRUE(working.ok());
  EXPECT_EQ(Os2HostPath("\\tmp"), Os2HostPath("/tmp"));
  EXPECT_EQ(Os2HostPath("name"), T("outside/name"));
}

TEST_F(HostPathTest, HostNamesTakeTheirOs2Form) {
  const std::pair<std::string, std::string> cases[] = {
      {T("c/Dir/File.TXT"), "C:\\Dir\\File.TXT"},
      {T("c/Dir/Sub/"), "C:\\Dir\\Sub"},
      {T("c"), "C:\\"},
      {T("c/"), "C:\\"},
      {T("d/X"), "D:\\X"},
      {T("c/Dir/./Sub/../File.TXT"), "C:\\Dir\\File.TXT"},
      {T("outside/name"), T("outside/name")},  // on no drive: the host name unchanged
      {T("cc"), T("cc")},                      // a root is a whole component
  };
  for (const auto& [host, os2] : cases) {
    EXPECT_EQ(Os2PathFromHost(host), os2) << host;
  }
}

TEST_F(HostPathTest, TheLongestDriveRootWins) {
  std::string nested = drives_ + ";N:=" + T("c/Dir");
  ScopedEnvironment map("OS2_DRIVES", nested.c_str());
  EXPECT_EQ(Os2PathFromHost(T("c/Dir/File.TXT")), "N:\\File.TXT");
  EXPECT_EQ(Os2PathFromHost(T("c/Both")), "C:\\Both");
  EXPECT_EQ(Os2HostPath("N:\\file.txt"), T("c/Dir/File.TXT"));
}

TEST_F(HostPathTest, FullNamesThroughDosQueryPathInfo) {
  ScopedWorkingDirectory working(T("c/Dir"));
  ASSERT_TRUE(working.ok());
  EXPECT_EQ(FullName("file.txt"), "C:\\Dir\\File.TXT");
  EXPECT_EQ(FullName("sub\\NEW.DAT"), "C:\\Dir\\Sub\\NEW.DAT");
  EXPECT_EQ(FullName("D:/x/y"), "D:\\X\\y");
  EXPECT_EQ(FullName("\\"), "C:\\");
  char small[8];
  EXPECT_EQ(DosQueryPathInfo("file.txt", FIL_QUERYFULLNAME, small, sizeof small),
            APIRET(ERROR_BUFFER_OVERFLOW));
  char exact[17];  // "C:\Dir\File.TXT" and its NUL
  EXPECT_EQ(DosQueryPathInfo("file.txt", FIL_QUERYFULLNAME, exact, sizeof exact), APIRET(NO_ERROR));
}

TEST_F(HostPathTest, PathsAreLimitedTo260Characters) {
  ScopedWorkingDirectory working(T("c"));
  ASSERT_TRUE(working.ok());
  std::string name(200, 'n');
  std::string longest = "C:\\" + name + "\\" + std::string(55, 'm');  // 259 characters
  ASSERT_EQ(longest.size(), 259u);
  EXPECT_EQ(FullName(longest), longest);
  EXPECT_EQ(FullName(longest + "m"), "error " + std::to_string(ERROR_FILENAME_EXCED_RANGE));
  // The limit holds for the full name, also when the path is written relative.
  std::string relative = name + "\\" + std::string(55, 'm');
  EXPECT_EQ(FullName(relative), longest);
  EXPECT_EQ(FullName(relative + "m"), "error " + std::to_string(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(Os2HostPath(relative + "m"), "");
  // A single component has at most 255 characters.
  EXPECT_EQ(FullName("\\" + std::string(256, 'c')),
            "error " + std::to_string(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(HostPathTest, TheMapFollowsTheEnvironment) {
  EXPECT_EQ(Os2HostPath("D:\\X"), T("d/X"));
  EXPECT_EQ(Os2HostPath("C:\\Dir\\File.TXT"), T("c/Dir/File.TXT"));
  {
    std::string swapped = "C:=" + T("d") + ";D:=" + T("c");
    ScopedEnvironment map("OS2_DRIVES", swapped.c_str());
    EXPECT_EQ(Os2HostPath("C:\\X"), T("d/X"));
    EXPECT_EQ(Os2HostPath("D:\\Dir"), T("c/Dir"));
    EXPECT_EQ(Os2HostPath("C:\\Dir\\File.TXT"), T("d/Dir/File.TXT"));
  }
  EXPECT_EQ(Os2HostPath("D:\\X"), T("d/X"));
  EXPECT_EQ(Os2HostPath("C:\\Dir\\File.TXT"), T("c/Dir/File.TXT"));
  {
    // Malformed items are skipped; the rest still counts.
    std::string messy = " ; C = /x ; 7:=/y ; D:= ; E:=" + T("d") + " ;";
    ScopedEnvironment map("OS2_DRIVES", messy.c_str());
    EXPECT_EQ(Os2HostPath("E:\\x"), T("d/X"));
    EXPECT_EQ(Os2HostPath("C:\\X"), "");
    EXPECT_EQ(Os2HostPath("D:\\X"), "");
  }
}

TEST(HostPathDefaultTest, UnsetMapMakesTheHostRootDriveC) {
  ScopedEnvironment map("OS2_DRIVES", nullptr);
  EXPECT_EQ(Os2HostPath("C:\\"), "/");
  EXPECT_EQ(Os2HostPath("c:/TMP/.."), "/");
  EXPECT_EQ(Os2HostPath("D:\\"), "");
  EXPECT_EQ(Os2PathFromHost("/"), "C:\\");
  EXPECT_EQ(Os2PathFromHost("/usr/lib"), "C:\\usr\\lib");
  TemporaryDirectory directory;
  WriteFile(directory / "Name.Txt", "x");
  EXPECT_EQ(Os2HostPath("C:" + directory.path() + "/NAME.TXT"), directory / "Name.Txt");
  ScopedEnvironment empty("OS2_DRIVES", "");
  EXPECT_EQ(Os2HostPath("C:\\"), "/");
}

}  // namespace
