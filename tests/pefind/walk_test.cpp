// The search through sub-directories: its order, the forms of the paths it lists, and how it
// keeps out of hidden directories, loops of directory links and paths too long to name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "images.h"
#include "os2/doscalls.h"
#include "support/temp_dir.h"
#include "surpen_harness.h"

namespace {

using pefind_test::Lines;
using pefind_test::PeImage;
using pefind_test::Report;
using pefind_test::ScopedDriveMap;
using pefind_test::ScopedWorkingDirectory;

// S holds x.DLL and the sub-directories A (with a.DLL and A\C with c.DLL and an OS/2 module)
// and B (with b.DLL, and a hidden and a system directory that each hold a PE file).
class Tree : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* directory : {"S", "S/A", "S/A/C", "S/B", "S/B/HID", "S/B/SYS"}) {
      std::filesystem::create_directory(root_.File(directory));
    }
    for (const char* file :
         {"S/x.DLL", "S/A/a.DLL", "S/A/C/c.DLL", "S/B/b.DLL", "S/B/HID/h.DLL", "S/B/SYS/s.DLL"}) {
      root_.Write(file, PeImage());
    }
    root_.Write("S/A/C/os2.DLL", pefind_test::StubPointingAt("LX"));
    root_.Write("S/A/notes.txt", PeImage());
    pefind_test::SetAttributes(root_.File("S/B/HID"), FILE_HIDDEN);
    pefind_test::SetAttributes(root_.File("S/B/SYS"), FILE_SYSTEM);
  }

  // The listing of the tree's four PE files below a directory part, and the count.
  static Lines Listing(const std::string& s, const std::string& a, const std::string& c,
                       const std::string& b) {
    return {c + "c.DLL", a + "a.DLL", b + "b.DLL", s + "x.DLL", "", "4 file(s) found"};
  }

  testing_support::TempDir root_;
};

TEST_F(Tree, SubdirectoriesComeDepthFirstAndTheStartDirectoryLast) {
  const ScopedWorkingDirectory here(root_.Path());
  EXPECT_EQ(Report({"S\\*.DLL", "/s"}), Listing("S\\", "S\\A\\", "S\\A\\C\\", "S\\B\\"));
  EXPECT_EQ(Report({"S/*.dll", "/S"}), Listing("S/", "S/A/", "S/A/C/", "S/B/"));
  const std::string s = root_.File("S/");
  EXPECT_EQ(Report({s + "*.DLL", "/s"}), Listing(s, s + "A/", s + "A/C/", s + "B/"));
  // Without /s only the start directory.
  EXPECT_EQ(Report({"S\\*.DLL"}), (Lines{"S\\x.DLL", "", "1 file(s) found"}));
}

TEST_F(Tree, BarePatternListsSubdirectoriesByFullPath) {
  const ScopedDriveMap drives("C:=" + root_.Path());
  const ScopedWorkingDirectory here(root_.File("S"));
  EXPECT_EQ(Report({"*.DLL", "/s"}), Listing("", "C:\\S\\A\\", "C:\\S\\A\\C\\", "C:\\S\\B\\"));
}

// At the root of a drive the full paths keep a single separator.
TEST_F(Tree, BarePatternAtTheRootOfADrive) {
  const ScopedDriveMap drives("C:=" + root_.File("S"));
  const ScopedWorkingDirectory here(root_.File("S"));
  EXPECT_EQ(Report({"*.DLL", "/s"}), Listing("", "C:\\A\\", "C:\\A\\C\\", "C:\\B\\"));
}

// A working directory outside every drive has no full OS/2 name: the walk stays relative to it.
TEST_F(Tree, BarePatternOutsideEveryDrive) {
  testing_support::TempDir elsewhere;
  const ScopedDriveMap drives("D:=" + elsewhere.Path());
  const ScopedWorkingDirectory here(root_.File("S"));
  EXPECT_EQ(Report({"*.DLL", "/s"}), Listing("", "A\\", "A\\C\\", "B\\"));
}

TEST_F(Tree, DriveOnlyPatternStartsAtThatDrivesCurrentDirectory) {
  const ScopedDriveMap drives("C:=/;D:=" + root_.Path());
  ASSERT_EQ(DosSetCurrentDir("D:\\S"), NO_ERROR);
  EXPECT_EQ(Report({"D:*.DLL", "/s"}), Listing("D:", "D:A\\", "D:A\\C\\", "D:B\\"));
}

TEST_F(Tree, NothingFoundOrNoSuchDirectory) {
  const ScopedWorkingDirectory here(root_.Path());
  EXPECT_EQ(Report({"S\\*.EXE", "/s"}), Lines{"0 file(s) found"});
  EXPECT_EQ(Report({"S\\MISSING\\*.DLL", "/s"}), Lines{"0 file(s) found"});
  EXPECT_EQ(Report({"MISSING:*.DLL", "/s"}), Lines{"0 file(s) found"});
}

// Links back to S and to B's parent are not followed; a link to A beside them is, as a
// directory of its own.
TEST_F(Tree, DirectoryLinksBackIntoThePathAreNotFollowed) {
  std::filesystem::create_directory_symlink("../..", root_.File("S/A/C/UP"));
  std::filesystem::create_directory_symlink("..", root_.File("S/B/BACK"));
  std::filesystem::create_directory_symlink(root_.File("S"), root_.File("S/B/ROOT"));
  std::filesystem::create_directory_symlink("../A", root_.File("S/B/SIDE"));
  const ScopedWorkingDirectory here(root_.Path());
  EXPECT_EQ(Report({"S\\*.DLL", "/s"}),
            (Lines{"S\\A\\C\\c.DLL", "S\\A\\a.DLL", "S\\B\\SIDE\\C\\c.DLL", "S\\B\\SIDE\\a.DLL",
                   "S\\B\\b.DLL", "S\\x.DLL", "", "6 file(s) found"}));
}

// A chain of directories deeper than any path can name, a PE file at every level: exactly the
// files whose full path fits the system's 259 characters are listed, deepest first.
TEST(DeepTree, ListsWhatThePathLimitCanName) {
  for (const std::string name : {"d", "directory-level-name"}) {
    SCOPED_TRACE(name);
    testing_support::TempDir root;
    const ScopedDriveMap drives("C:=" + root.Path());
    const std::string file = "a-PE-file-with-a-long-name.dll";
    std::filesystem::path host = root.Path();
    std::string os2 = "C:\\";
    Lines listed;
    for (int level = 0; level < 300 / static_cast<int>(name.size() + 1) + 10; ++level) {
      host /= name;
      os2 += name + "\\";
      std::filesystem::create_directory(host);
      std::ofstream(host / file, std::ios::binary) << PeImage();
      if (os2.size() + file.size() <= 259) listed.insert(listed.begin(), os2 + file);
    }
    ASSERT_GT(listed.size(), 3u);
    const std::string countLine = std::to_string(listed.size()) + " file(s) found";
    listed.push_back("");
    listed.push_back(countLine);
    EXPECT_EQ(Report({"C:\\*.dll", "/s"}), listed);
  }
}

}  // namespace
