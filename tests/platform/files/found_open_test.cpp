// DosOpen of a file that an open search has just handed out behaves as any open by path does,
// in what it reads, in the share checks it takes part in, and in the host descriptors it leaves
// behind.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "platform/posix/files.h"
#include "tests/platform/files/test_support.h"

namespace {

using quorvex_test::TemporaryDirectory;
using quorvex_test::WriteFile;

// Opens only a file that already exists; with FAIL_IF_NEW a missing name fails rather than being
// created, so no open in this file can add a file to the tree.
constexpr ULONG kOpenExisting = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
constexpr ULONG kReadDenyNone = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;

// The host descriptors this process has open.
size_t OpenDescriptors() {
  // Counts every entry in /proc/self/fd, including "." and ".." and the descriptor opendir itself
  // holds while listing. The count is only ever compared with another taken the same way, so these
  // extras cancel out; if the listing cannot be opened the count is 0.
  size_t count = 0;
  if (DIR* listing = opendir("/proc/self/fd")) {
    while (readdir(listing) != nullptr) ++count;
    closedir(listing);
  }
  return count;
}

// One search, closed at the end of the scope.
class Search {
 public:
  // Asks for one entry per call. rc_ keeps the outcome of DosFindFirst so that the destructor
  // closes only a search that really started.
  Search(const std::string& spec, ULONG attributes, ULONG level) {
    ULONG count = 1;
    rc_ = DosFindFirst(spec.c_str(), &handle_, attributes, &found_, sizeof found_, &count, level);
  }
  ~Search() {
    if (rc_ == NO_ERROR) DosFindClose(handle_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  bool Found() const { return rc_ == NO_ERROR; }
  // Takes cchName bytes rather than reading up to a NUL in achName.
  std::string Name() const { return std::string(found_.achName, found_.cchName); }
  // Gives false at once for a search that never started, so DosFindNext is never called on a
  // handle DosFindFirst did not fill. A failing DosFindNext leaves rc_ at NO_ERROR, so the
  // destructor still closes the handle.
  bool Next() {
    ULONG count = 1;
    return rc_ == NO_ERROR && DosFindNext(handle_, &found_, sizeof found_, &count) == NO_ERROR;
  }

 private:
  HDIR handle_ = HDIR_CREATE;
  FILEFINDBUF3 found_{};
  APIRET rc_ = ERROR_NO_MORE_FILES;
};

// Size and attributes only count when a file is created, which kOpenExisting rules out; the action
// DosOpen reports is dropped.
APIRET Open(const std::string& path, ULONG mode, HFILE* handle) {
  ULONG action = 0;
  return DosOpen(path.c_str(), handle, &action, 0, FILE_NORMAL, kOpenExisting, mode, nullptr);
}

// Each test runs once per info level of the search, FIL_STANDARD and FIL_NAMESONLY.
class FoundOpenTest : public ::testing::TestWithParam<ULONG> {
 protected:
  void SetUp() override {
    WriteFile(directory_ / "A.DLL", "MZ and more");
    WriteFile(directory_ / "B.DLL", std::string(70000, 'b'));
    WriteFile(directory_ / "EMPTY.DLL", "");
    WriteFile(directory_ / "HIDDEN.DLL", "h");
    // Storing this text in the attributes extended attribute marks HIDDEN.DLL hidden, so a
    // FILE_NORMAL search skips it while the FILE_HIDDEN search below lists it.
    const char hidden[] = "0x02";
    ASSERT_EQ(setxattr((directory_ / "HIDDEN.DLL").c_str(), os2files::kAttributesExtendedAttribute,
                       hidden, std::strlen(hidden), 0),
              0);
    ASSERT_EQ(mkdir((directory_ / "SUB.DLL").c_str(), 0755), 0);
  }
  std::string Spec(const std::string& pattern) const { return directory_.path() + "/" + pattern; }

  TemporaryDirectory directory_;
};

// The search with FILE_NORMAL hands out A.DLL, B.DLL and EMPTY.DLL in that order, leaving out the
// hidden file and the directory. Each is opened by its full path right after being found; the
// first read must return the whole file, and a second read must return 0 bytes, which marks the
// end.
TEST_P(FoundOpenTest, ReadsWhatIsThereAndNothingMore) {
  const struct {
    const char* name;
    size_t size;
  } cases[] = {{"A.DLL", 11}, {"B.DLL", 70000}, {"EMPTY.DLL", 0}};
  Search search(Spec("*.DLL"), FILE_NORMAL, GetParam());
  std::vector<std::string> names;
  for (bool found = search.Found(); found; found = search.Next()) {
    names.push_back(search.Name());
    HFILE handle = 0;
    ASSERT_EQ(Open(Spec(search.Name()), kReadDenyNone, &handle), APIRET(NO_ERROR)) << names.back();
    // 100000 bytes holds the largest file (70000 bytes), so a single read can return it all.
    std::vector<char> buffer(100000);
    // Starts at 1, so EMPTY.DLL passes only if DosRead really writes 0.
    ULONG read = 1;
    EXPECT_EQ(DosRead(handle, buffer.data(), ULONG(buffer.size()), &read), APIRET(NO_ERROR));
    for (const auto& c : cases) {
      if (names.back() == c.name) {
        EXPECT_EQ(read, c.size) << c.name;
      }
    }
    EXPECT_EQ(DosRead(handle, buffer.data(), ULONG(buffer.size()), &read), APIRET(NO_ERROR));
    EXPECT_EQ(read, 0u) << names.back();
    EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.DLL", "B.DLL", "EMPTY.DLL"}));
}

// The search hands out the directory, yet DosOpen still refuses it just as it refuses any
// directory.
TEST_P(FoundOpenTest, ADirectoryFoundIsStillNoFile) {
  Search search(Spec("SUB.DLL"), FILE_DIRECTORY, GetParam());
  ASSERT_TRUE(search.Found());
  HFILE handle = 0;
  EXPECT_EQ(Open(Spec("SUB.DLL"), kReadDenyNone, &handle), APIRET(ERROR_ACCESS_DENIED));
}

// A deny-read handle taken before the search makes the open after it fail, as with any open. The
// handle opened after the second search only reads and denies nothing. A writer that denies
// reading clashes with it, while a reader that denies writing does not, because the found handle
// only reads. A delete fails until that handle is closed.
TEST_P(FoundOpenTest, TakesPartInShareChecksAsAnyHandle) {
  HFILE denyRead = 0;
  ASSERT_EQ(Open(Spec("A.DLL"), OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREAD, &denyRead),
            APIRET(NO_ERROR));
  {
    Search search(Spec("A.DLL"), FILE_NORMAL, GetParam());
    ASSERT_TRUE(search.Found());
    HFILE handle = 0;
    EXPECT_EQ(Open(Spec("A.DLL"), kReadDenyNone, &handle), APIRET(ERROR_SHARING_VIOLATION));
  }
  ASSERT_EQ(DosClose(denyRead), APIRET(NO_ERROR));

  Search search(Spec("A.DLL"), FILE_NORMAL, GetParam());
  ASSERT_TRUE(search.Found());
  HFILE found = 0;
  ASSERT_EQ(Open(Spec("A.DLL"), kReadDenyNone, &found), APIRET(NO_ERROR));
  HFILE other = 0;
  // The lower-case spelling names the same file, so the share check still applies.
  EXPECT_EQ(Open(Spec("a.dll"), OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREAD, &other),
            APIRET(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(Open(Spec("a.dll"), OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, &other),
            APIRET(NO_ERROR));
  EXPECT_EQ(DosClose(other), APIRET(NO_ERROR));
  EXPECT_EQ(DosDelete(Spec("A.DLL").c_str()), APIRET(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(DosClose(found), APIRET(NO_ERROR));
  EXPECT_EQ(DosDelete(Spec("A.DLL").c_str()), APIRET(NO_ERROR));
}

// Covers every entry of a hidden-inclusive search with one of them opened, a search stepped to its
// end with nothing opened, and one left after its first entry. All three are closed by their
// destructors before the second count is taken.
TEST_P(FoundOpenTest, SearchesLeaveNoDescriptorBehind) {
  const size_t before = OpenDescriptors();
  {
    // Every file handed out, some opened, none opened, and a search given up half-way.
    Search all(Spec("*"), FILE_HIDDEN, GetParam());
    for (bool found = all.Found(); found; found = all.Next()) {
      HFILE handle = 0;
      if (all.Name() == "B.DLL" && Open(Spec("B.DLL"), kReadDenyNone, &handle) == NO_ERROR) {
        DosClose(handle);
      }
    }
    Search none(Spec("*"), FILE_NORMAL, GetParam());
    while (none.Next()) {
    }
    Search halfWay(Spec("*"), FILE_NORMAL, GetParam());
    EXPECT_TRUE(halfWay.Found());
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// The lambda turns each level into a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Levels, FoundOpenTest, ::testing::Values(FIL_STANDARD, FIL_NAMESONLY),
                         [](const ::testing::TestParamInfo<ULONG>& param) {
                           return param.param == FIL_STANDARD ? std::string("Standard")
                                                              : std::string("NamesOnly");
                         });

}  // namespace
