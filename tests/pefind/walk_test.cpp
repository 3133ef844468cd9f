// The search through sub-directories: its order, the forms of the paths it lists, and how it
// keeps out of hidden directories, loops of directory links and paths too long to name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os2/doscalls.h"
#include "tests/pefind/images.h"
#include "tests/pefind/surpen_harness.h"
#include "tests/support/temp_dir.h"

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

// Each real directory is walked once, the first time the search order reaches it, and each
// file is listed once, under the name by which the search first reaches it.
TEST_F(Tree, EveryDirectoryAndFileIsReachedOnceWhateverLinksLeadToThem) {
  namespace fs = std::filesystem;
  struct Link {
    const char* at;
    const char* target;
    bool hard = false;  // a second name of a file, not a symbolic link
  };
  struct Case {
    const char* name;
    std::vector<Link> links;
    Lines expected;
  };
  const Lines plain = Listing("S\\", "S\\A\\", "S\\A\\C\\", "S\\B\\");
  const Case cases[] = {
      {"links back into the path",
       {{"S/A/C/UP", "../.."}, {"S/B/BACK", ".."}, {"S/B/ROOT", "S"}},
       plain},
      {"a link beside to a directory walked before", {{"S/B/SIDE", "../A"}}, plain},
      {"a link reached before the directory it leads to",
       {{"S/0FIRST", "B"}},
       {"S\\0FIRST\\b.DLL", "S\\A\\C\\c.DLL", "S\\A\\a.DLL", "S\\x.DLL", "", "4 file(s) found"}},
      {"links to files",
       {{"S/A/link.DLL", "../x.DLL"}, {"S/B/hard.DLL", "S/A/a.DLL", true}},
       {"S\\A\\C\\c.DLL", "S\\A\\a.DLL", "S\\A\\link.DLL", "S\\B\\b.DLL", "", "4 file(s) found"}},
  };
  const ScopedWorkingDirectory here(root_.Path());
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    for (const Link& link : test.links) {
      const std::string target = std::string(link.target) == "S" ? root_.File("S") : link.target;
      if (link.hard) {
        fs::create_hard_link(root_.File(link.target), root_.File(link.at));
      } else if (std::string(link.at).ends_with(".DLL")) {
        fs::create_symlink(target, root_.File(link.at));
      } else {
        fs::create_directory_symlink(target, root_.File(link.at));
      }
    }
    EXPECT_EQ(Report({"S\\*.DLL", "/s"}), test.expected);
    for (const Link& link : test.links) fs::remove(root_.File(link.at));
  }
}

// Eight directories that each link to all the others: the walk takes each once, so it lists
// the eight real files once each, where following every link would list them 109,600 times.
TEST(LinkedDirectories, MutualLinksAreWalkedOncePerRealDirectory) {
  namespace fs = std::filesystem;
  testing_support::TempDir root;
  constexpr int kDirectories = 8;
  for (int index = 0; index < kDirectories; ++index) {
    const std::string name = "D" + std::to_string(index);
    fs::create_directory(root.File(name));
    std::ofstream(root.File(name + "/pe.dll"), std::ios::binary) << PeImage();
  }
  for (int from = 0; from < kDirectories; ++from) {
    for (int to = 0; to < kDirectories; ++to) {
      if (from == to) continue;
      fs::create_directory_symlink(
          "../D" + std::to_string(to),
          root.File("D" + std::to_string(from) + "/L" + std::to_string(to)));
    }
  }
  // D0 comes first; through L1 it reaches D1, through D1's L2 it reaches D2, and so on, each
  // directory beneath the one that first led to it, deepest first.
  Lines expected;
  std::string directory = root.File("D0/");
  for (int index = 1; index <= kDirectories; ++index) {
    expected.insert(expected.begin(), directory + "pe.dll");
    directory += "L" + std::to_string(index) + "/";
  }
  expected.push_back("");
  expected.push_back("8 file(s) found");
  EXPECT_EQ(Report({root.File("*.dll"), "/s"}), expected);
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
