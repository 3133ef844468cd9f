// DosFindFirst / DosFindNext / DosFindClose: OS/2 wildcards, the attribute rule, "." and "..",
// handles, several entries per call, and the result codes at the end and for missing things.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "platform/posix/files.h"
#include "platform/posix/find.h"
#include "tests/platform/files/test_support.h"

namespace {

using quorvex_test::ScopedEnvironment;
using quorvex_test::ScopedWorkingDirectory;
using quorvex_test::TemporaryDirectory;
using quorvex_test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// kFilesOnly sets no hidden, system or directory bit, so searches with it return only plain files,
// read-only and archived ones included; kEverything admits all three extra kinds.
constexpr ULONG kFilesOnly = FILE_NORMAL;
constexpr ULONG kEverything = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

// Stores an OS/2 attribute value, written as hex text such as "0x02", in the extended attribute
// named by os2files::kAttributesExtendedAttribute, where the search reads it back; a failed
// setxattr aborts only this helper, not the calling test.
void MarkAttributes(const std::string& path, const char* value) {
  ASSERT_EQ(setxattr(path.c_str(), os2files::kAttributesExtendedAttribute, value, strlen(value), 0),
            0);
}

// One search result as FindAll records it, so tests can check attributes and sizes per name.
struct Found {
  std::string name;
  ULONG attributes;
  ULONG size;
};

// Runs a whole search one entry per call; returns the names, and the first result in *rc.
std::vector<std::string> FindAll(const std::string& spec, ULONG attributes, APIRET* rc = nullptr,
                                 std::vector<Found>* details = nullptr,
                                 ULONG level = FIL_STANDARD) {
  // HDIR_CREATE asks DosFindFirst for a fresh handle and count 1 for exactly one entry, so each
  // returned buffer must hold a single entry with no chained successor.
  std::vector<std::string> names;
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 buffer;
  ULONG count = 1;
  APIRET result =
      DosFindFirst(spec.c_str(), &handle, attributes, &buffer, sizeof buffer, &count, level);
  if (rc != nullptr) *rc = result;
  if (result != NO_ERROR) {
    // On failure the handle variable must still hold HDIR_CREATE and there is nothing to close, so
    // an empty list is returned at once.
    EXPECT_EQ(handle, HDIR_CREATE) << "a failed search allocates no handle";
    return names;
  }
  while (result == NO_ERROR) {
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buffer.oNextEntryOffset, 0u);
    // cchName must equal the length up to the NUL terminator, so the name is both counted and
    // terminated.
    EXPECT_EQ(size_t(buffer.cchName), std::strlen(reinterpret_cast<char*>(buffer.achName)));
    names.emplace_back(reinterpret_cast<char*>(buffer.achName), buffer.cchName);
    if (details != nullptr) details->push_back({names.back(), buffer.attrFile, buffer.cbFile});
    // count is both input and output, so it is reset to 1 before each DosFindNext.
    count = 1;
    result = DosFindNext(handle, &buffer, sizeof buffer, &count);
  }
  // The loop ends only on an error; a complete search must end with ERROR_NO_MORE_FILES and count
  // 0, and the handle is then closed exactly once.
  EXPECT_EQ(result, APIRET(ERROR_NO_MORE_FILES));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosFindClose(handle), APIRET(NO_ERROR));
  return names;
}

// --- Wildcards as a table -----------------------------------------------------------------------

struct PatternCase {
  // A file name, an OS/2 wildcard pattern, and whether MatchesPattern must accept the pair.
  const char* name;
  const char* pattern;
  bool matches;
};

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, FollowsOs2Rules) {
  // Calls os2find::MatchesPattern directly, with no file system involved.
  const PatternCase& c = GetParam();
  EXPECT_EQ(os2find::MatchesPattern(c.name, c.pattern), c.matches)
      << c.name << " against " << c.pattern;
}

// The table covers OS/2 quirks: "*.*" and "WP*.*" accept names without a dot, "*." accepts only
// names without a dot, "ABC." matches "ABC", "?" needs exactly one character, letter case never
// matters, "*" matches even an empty name, and an empty pattern matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Wildcards, PatternTest,
    ::testing::Values(
        PatternCase{"WPA.DLL", "*", true}, PatternCase{"WPA.DLL", "*.*", true},
        PatternCase{"README", "*.*", true}, PatternCase{"WPA", "WP*.*", true},
        PatternCase{"WPA.DLL", "WP*.DLL", true}, PatternCase{"wpa.dll", "WP*.DLL", true},
        PatternCase{"WPA.DLL.BAK", "WP*.DLL", false}, PatternCase{"XWPA.DLL", "WP*.DLL", false},
        PatternCase{"WPA.DLL", "WP?.DLL", true}, PatternCase{"WPAB.DLL", "WP?.DLL", false},
        PatternCase{"WP.DLL", "WP?.DLL", false}, PatternCase{"A.B.C", "*.C", true},
        PatternCase{"A.B.C", "A*C", true}, PatternCase{"ABC", "A*B*C", true},
        PatternCase{"ABBBC", "A*B*C", true}, PatternCase{"ACB", "A*B*C", false},
        PatternCase{"README", "*.", true}, PatternCase{"A.TXT", "*.", false},
        PatternCase{"ABC", "ABC.", true}, PatternCase{"ABC", "abc", true},
        PatternCase{"ABC", "AB", false}, PatternCase{".", "*", true},
        PatternCase{"..", "*.*", true}, PatternCase{"", "*", true}, PatternCase{"A", "", false},
        PatternCase{"A.DLL", "*.DLL*", true}),
    [](const ::testing::TestParamInfo<PatternCase>& param) {
      // Cases are named by index, since names and patterns contain characters gtest does not allow
      // in test names.
      return "Case" + std::to_string(param.index);
    });

// --- Searches in directories ------------------------------------------------------------------

class FindTest : public ::testing::Test {
 protected:
  // Builds a directory with four plain files, one hidden, one system, one read-only and one
  // archived file, plus a plain and a hidden subdirectory; the mixed-case "wpb.dll" and WPA.DLL's
  // 4 bytes are checked by later tests.
  void SetUp() override {
    WriteFile(directory_ / "WPA.DLL", "aaaa");
    WriteFile(directory_ / "wpb.dll", "bb");
    WriteFile(directory_ / "WPC.TXT", "c");
    WriteFile(directory_ / "README", "r");
    WriteFile(directory_ / "HIDDEN.DLL", "h");
    MarkAttributes(directory_ / "HIDDEN.DLL", "0x02");
    WriteFile(directory_ / "SYSTEM.DLL", "s");
    MarkAttributes(directory_ / "SYSTEM.DLL", "0x04");
    WriteFile(directory_ / "READONLY.DLL", "ro");
    // Read-only comes from host permissions, not from the extended attribute.
    ASSERT_EQ(chmod((directory_ / "READONLY.DLL").c_str(), 0444), 0);
    WriteFile(directory_ / "ARCHIVED.DLL", "a");
    MarkAttributes(directory_ / "ARCHIVED.DLL", "0x20");
    ASSERT_EQ(mkdir((directory_ / "SUBDIR").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((directory_ / "HIDDENDIR").c_str(), 0755), 0);
    MarkAttributes(directory_ / "HIDDENDIR", "0x02");
  }
  // Joins with a backslash, the OS/2 separator, so each search spec mixes host and OS/2
  // separators.
  std::string Spec(const std::string& pattern) const { return directory_.path() + "\\" + pattern; }

  TemporaryDirectory directory_;
};

TEST_F(FindTest, OrdinaryFilesMatchingAWildcardInNameOrder) {
  // "wpb.dll" matches "WP*.DLL" despite its case, and comes after "WPA.DLL" because the order
  // ignores case too.
  EXPECT_THAT(FindAll(Spec("WP*.DLL"), kFilesOnly), ElementsAre("WPA.DLL", "wpb.dll"));
}

TEST_F(FindTest, StarDotStarTakesNamesWithoutADot) {
  // README has no dot yet matches "*.*"; the hidden, system and directory entries stay out under
  // kFilesOnly.
  EXPECT_THAT(
      FindAll(Spec("*.*"), kFilesOnly),
      ElementsAre("ARCHIVED.DLL", "README", "READONLY.DLL", "WPA.DLL", "wpb.dll", "WPC.TXT"));
}

TEST_F(FindTest, HiddenSystemAndDirectoriesOnlyWhenAskedFor) {
  // Each may-have bit admits only its own kind: FILE_HIDDEN adds HIDDEN.DLL but not SYSTEM.DLL,
  // and the hidden directory needs both FILE_DIRECTORY and FILE_HIDDEN.
  EXPECT_THAT(FindAll(Spec("*.DLL"), FILE_HIDDEN),
              ElementsAre("ARCHIVED.DLL", "HIDDEN.DLL", "READONLY.DLL", "WPA.DLL", "wpb.dll"));
  EXPECT_THAT(FindAll(Spec("*.DLL"), FILE_SYSTEM),
              ElementsAre("ARCHIVED.DLL", "READONLY.DLL", "SYSTEM.DLL", "WPA.DLL", "wpb.dll"));
  EXPECT_THAT(FindAll(Spec("*DIR"), kFilesOnly), IsEmpty());
  EXPECT_THAT(FindAll(Spec("*DIR"), FILE_DIRECTORY), ElementsAre("SUBDIR"));
  EXPECT_THAT(FindAll(Spec("*DIR"), FILE_DIRECTORY | FILE_HIDDEN),
              ElementsAre("HIDDENDIR", "SUBDIR"));
}

TEST_F(FindTest, MustHaveBitsSelect) {
  // A must-have bit keeps only entries that carry it; the directories here include "." and "..",
  // which come first.
  EXPECT_THAT(FindAll(Spec("*"), MUST_HAVE_DIRECTORY | FILE_DIRECTORY),
              ElementsAre(".", "..", "SUBDIR"));
  EXPECT_THAT(FindAll(Spec("*"), MUST_HAVE_HIDDEN | kEverything),
              ElementsAre("HIDDEN.DLL", "HIDDENDIR"));
  // Read-only and archived need no may-have bit, since those attributes never exclude a file on
  // their own.
  EXPECT_THAT(FindAll(Spec("*"), MUST_HAVE_READONLY), ElementsAre("READONLY.DLL"));
  EXPECT_THAT(FindAll(Spec("*"), MUST_HAVE_ARCHIVED), ElementsAre("ARCHIVED.DLL"));
  // A must-have bit that the may-have bits exclude matches nothing.
  APIRET rc = NO_ERROR;
  // The search finds nothing from the start, so the code FindAll reports is DosFindFirst's own
  // ERROR_NO_MORE_FILES.
  EXPECT_THAT(FindAll(Spec("*"), MUST_HAVE_HIDDEN, &rc), IsEmpty());
  EXPECT_EQ(rc, APIRET(ERROR_NO_MORE_FILES));
}

TEST_F(FindTest, LinksCountAsWhatTheyPointAt) {
  // Symbolic links are described by their targets: LINKDIR is a directory and LINKFILE a file,
  // while the dangling LINKGONE has no target and is reported as a plain file.
  ASSERT_EQ(symlink("SUBDIR", (directory_ / "LINKDIR").c_str()), 0);
  ASSERT_EQ(symlink("WPA.DLL", (directory_ / "LINKFILE").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE", (directory_ / "LINKGONE").c_str()), 0);
  const struct {
    ULONG attributes;
    std::vector<std::string> names;
  } cases[] = {
      {kFilesOnly, {"LINKFILE", "LINKGONE"}},  // a dangling link describes itself
      {FILE_DIRECTORY, {"LINKDIR", "LINKFILE", "LINKGONE"}},
      {MUST_HAVE_DIRECTORY | FILE_DIRECTORY, {"LINKDIR"}},
  };
  // Files still come back under FILE_DIRECTORY; adding MUST_HAVE_DIRECTORY keeps only LINKDIR.
  for (const auto& c : cases) {
    EXPECT_EQ(FindAll(Spec("LINK*"), c.attributes), c.names) << c.attributes;
  }
}

// Pipes and sockets are no OS/2 files: a sweep that opened one could wait for ever.
TEST_F(FindTest, PipesAndSocketsAreNotFound) {
  // A FIFO, a link to it and a link to a device all end in ".DLL" and kEverything is used, so only
  // their type can keep them out of the expected list.
  ASSERT_EQ(mkfifo((directory_ / "PIPE.DLL").c_str(), 0600), 0);
  ASSERT_EQ(symlink("PIPE.DLL", (directory_ / "LINKPIPE.DLL").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (directory_ / "DEVICE.DLL").c_str()), 0);
  // FIL_NAMESONLY must skip the same entries as FIL_STANDARD even though it returns no attributes.
  for (ULONG level : {ULONG(FIL_STANDARD), ULONG(FIL_NAMESONLY)}) {
    EXPECT_THAT(FindAll(Spec("*.DLL"), kEverything, nullptr, nullptr, level),
                ElementsAre("ARCHIVED.DLL", "HIDDEN.DLL", "READONLY.DLL", "SYSTEM.DLL", "WPA.DLL",
                            "wpb.dll"))
        << level;
  }
}

TEST_F(FindTest, ReportsAttributesAndSizes) {
  std::vector<Found> details;
  // The search uses kEverything so every kind of entry, "." included, lands in details.
  FindAll(Spec("*"), kEverything, nullptr, &details);
  auto attributesOf = [&](const std::string& name) {
    for (const Found& found : details) {
      if (found.name == name) return found.attributes;
    }
    // Names absent from details yield 0xFFFF, which differs from every attribute value checked
    // below.
    return ULONG(0xFFFF);
  };
  EXPECT_EQ(attributesOf("WPA.DLL"), ULONG(FILE_NORMAL));
  EXPECT_EQ(attributesOf("HIDDEN.DLL"), ULONG(FILE_HIDDEN));
  EXPECT_EQ(attributesOf("SYSTEM.DLL"), ULONG(FILE_SYSTEM));
  EXPECT_EQ(attributesOf("READONLY.DLL"), ULONG(FILE_READONLY));
  EXPECT_EQ(attributesOf("ARCHIVED.DLL"), ULONG(FILE_ARCHIVED));
  // Directories report FILE_DIRECTORY, plus FILE_HIDDEN where marked, and a directory's size is
  // reported as 0.
  EXPECT_EQ(attributesOf("SUBDIR"), ULONG(FILE_DIRECTORY));
  EXPECT_EQ(attributesOf("HIDDENDIR"), ULONG(FILE_DIRECTORY | FILE_HIDDEN));
  EXPECT_EQ(attributesOf("."), ULONG(FILE_DIRECTORY));
  for (const Found& found : details) {
    if (found.name == "WPA.DLL") {
      // The size is the file's byte count: "aaaa" gives 4.
      EXPECT_EQ(found.size, 4u);
    }
    if (found.name == "SUBDIR") {
      EXPECT_EQ(found.size, 0u);
    }
  }
}

// Adds a link to a directory, a link to a hidden file, a dangling link and a file inside SUBDIR,
// so the cases below cover links, must-have bits and a subdirectory search.
TEST_F(FindTest, NamesOnlyMatchWhatTheStandardLevelMatches) {
  ASSERT_EQ(symlink("SUBDIR", (directory_ / "LINKDIR").c_str()), 0);
  ASSERT_EQ(symlink("HIDDEN.DLL", (directory_ / "LINKHIDDEN").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE", (directory_ / "LINKGONE").c_str()), 0);
  WriteFile(directory_ / "SUBDIR/INNER.DLL", "i");
  const struct {
    const char* pattern;
    ULONG attributes;
  } cases[] = {
      {"*", kFilesOnly},
      {"*", FILE_HIDDEN},
      {"*", FILE_SYSTEM | FILE_DIRECTORY},
      {"*", kEverything},
      {"*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY},
      {"*", MUST_HAVE_HIDDEN | kEverything},
      {"*", MUST_HAVE_READONLY},
      {"*", MUST_HAVE_ARCHIVED},
      {"*", MUST_HAVE_HIDDEN},
      {"*.DLL", kFilesOnly},
      {"LINK*", FILE_DIRECTORY},
      {"SUBDIR\\*", FILE_DIRECTORY},
  };
  for (size_t index = 0; index < std::size(cases); ++index) {
    const auto& c = cases[index];
    APIRET standardRc = NO_ERROR;
    APIRET namesRc = NO_ERROR;
    std::vector<Found> details;
    // Runs each case at FIL_STANDARD and at FIL_NAMESONLY and demands the same names and the same
    // first result code.
    std::vector<std::string> standard = FindAll(Spec(c.pattern), c.attributes, &standardRc);
    std::vector<std::string> names =
        FindAll(Spec(c.pattern), c.attributes, &namesRc, &details, FIL_NAMESONLY);
    EXPECT_EQ(names, standard) << "case " << index;
    EXPECT_EQ(namesRc, standardRc) << "case " << index;
    for (const Found& found : details) {
      // At FIL_NAMESONLY the attribute and size fields must come back zero, so filtering happens
      // without the values being reported.
      EXPECT_EQ(found.attributes, 0u) << "case " << index << ": " << found.name;
      EXPECT_EQ(found.size, 0u) << "case " << index << ": " << found.name;
    }
  }
}

TEST_F(FindTest, DotEntriesLeadForDirectoriesOutsideTheRoot) {
  // Outside a drive root "." and ".." lead the list when directories are requested, and are left
  // out under kFilesOnly.
  EXPECT_THAT(FindAll(Spec("*"), FILE_DIRECTORY),
              ElementsAre(".", "..", "ARCHIVED.DLL", "README", "READONLY.DLL", "SUBDIR", "WPA.DLL",
                          "wpb.dll", "WPC.TXT"));
  EXPECT_THAT(FindAll(Spec("*"), kFilesOnly), ElementsAre("ARCHIVED.DLL", "README", "READONLY.DLL",
                                                          "WPA.DLL", "wpb.dll", "WPC.TXT"));
}

TEST_F(FindTest, NoMatchIsNoMoreFilesAndAMissingDirectoryIsPathNotFound) {
  APIRET rc = NO_ERROR;
  // A pattern that matches nothing is ERROR_NO_MORE_FILES; a directory part that is missing, or
  // that names a plain file, is ERROR_PATH_NOT_FOUND.
  EXPECT_THAT(FindAll(Spec("*.EXE"), kEverything, &rc), IsEmpty());
  EXPECT_EQ(rc, APIRET(ERROR_NO_MORE_FILES));
  EXPECT_THAT(FindAll(Spec("MISSING\\*.DLL"), kEverything, &rc), IsEmpty());
  EXPECT_EQ(rc, APIRET(ERROR_PATH_NOT_FOUND));
  EXPECT_THAT(FindAll(Spec("WPA.DLL\\*"), kEverything, &rc), IsEmpty());
  EXPECT_EQ(rc, APIRET(ERROR_PATH_NOT_FOUND));
}

TEST_F(FindTest, DirectoryPartIsFoundWithoutRegardToCaseAndWithEitherSeparator) {
  WriteFile(directory_ / "SUBDIR/WPD.DLL", "d");
  // The directory part "subdir" differs in case from "SUBDIR" and follows a forward slash, while
  // the second spec has mixed case and a doubled backslash.
  EXPECT_THAT(FindAll(directory_.path() + "/subdir/wp*.dll", kFilesOnly), ElementsAre("WPD.DLL"));
  EXPECT_THAT(FindAll(directory_.path() + "\\SubDir\\\\WP?.DLL", kFilesOnly),
              ElementsAre("WPD.DLL"));
}

TEST_F(FindTest, SeveralEntriesPerCallAreChainedOnFourByteBoundaries) {
  // alignas(4) keeps the buffer start on the same four-byte boundaries that the chained entries
  // are placed on.
  alignas(4) unsigned char buffer[4096];
  HDIR handle = HDIR_CREATE;
  // count asks for up to 100 entries and comes back as the number delivered, here all 6 plain
  // files in one call.
  ULONG count = 100;
  ASSERT_EQ(DosFindFirst(Spec("*").c_str(), &handle, kFilesOnly, buffer, sizeof buffer, &count,
                         FIL_STANDARD),
            APIRET(NO_ERROR));
  ASSERT_EQ(count, 6u);
  std::vector<std::string> names;
  size_t offset = 0;
  for (ULONG i = 0; i < count; ++i) {
    FILEFINDBUF3 entry;
    // Only the fixed header and the first name byte are copied, since a packed entry can be
    // shorter than a whole FILEFINDBUF3; the name itself is read in place.
    std::memcpy(&entry, buffer + offset, offsetof(FILEFINDBUF3, achName) + 1);
    const char* name =
        reinterpret_cast<const char*>(buffer + offset + offsetof(FILEFINDBUF3, achName));
    names.emplace_back(name, entry.cchName);
    EXPECT_EQ(name[entry.cchName], '\0');
    if (i + 1 < count) {
      EXPECT_EQ(entry.oNextEntryOffset % 4, 0u);
      // Each entry takes the 29-byte header, the name and a NUL, rounded up to four: "README"
      // needs 29 + 6 + 1 = 36, "ARCHIVED.DLL" needs 42, which rounds to 44.
      EXPECT_EQ(entry.oNextEntryOffset,
                (offsetof(FILEFINDBUF3, achName) + entry.cchName + 1 + 3) / 4 * 4);
    } else {
      // The last entry ends the chain with a zero offset.
      EXPECT_EQ(entry.oNextEntryOffset, 0u);
    }
    offset += entry.oNextEntryOffset;
  }
  EXPECT_THAT(names, ElementsAre("ARCHIVED.DLL", "README", "READONLY.DLL", "WPA.DLL", "wpb.dll",
                                 "WPC.TXT"));
  count = 100;
  // All entries were delivered in one call, so the next call ends the search with count 0.
  EXPECT_EQ(DosFindNext(handle, buffer, sizeof buffer, &count), APIRET(ERROR_NO_MORE_FILES));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosFindClose(handle), APIRET(NO_ERROR));
}

TEST_F(FindTest, CountIsLimitedByTheRequestAndTheBuffer) {
  alignas(4) unsigned char buffer[4096];
  HDIR handle = HDIR_CREATE;
  // count 2 yields ARCHIVED.DLL and README, leaving READONLY.DLL next.
  ULONG count = 2;
  ASSERT_EQ(DosFindFirst(Spec("*").c_str(), &handle, kFilesOnly, buffer, sizeof buffer, &count,
                         FIL_STANDARD),
            APIRET(NO_ERROR));
  EXPECT_EQ(count, 2u);
  // Room for exactly one more entry ("READONLY.DLL": 29 + 12 + 1 bytes) and not a second one.
  count = 10;
  // The buffer is 29 + 33 = 62 bytes: READONLY.DLL takes 42, padded to 44, leaving 18, too few for
  // WPA.DLL's 29 + 7 + 1 = 37, so only one entry comes back although 10 were asked for.
  ASSERT_EQ(DosFindNext(handle, buffer, offsetof(FILEFINDBUF3, achName) + 13 + 20, &count),
            APIRET(NO_ERROR));
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer + offsetof(FILEFINDBUF3, achName)), "READONLY.DLL");
  // Too small for the next entry: overflow, and the entry is still there for the next call.
  count = 1;
  // 33 bytes cannot hold WPA.DLL's 37; the call fails with count 0 and does not advance, as the
  // next call shows.
  EXPECT_EQ(DosFindNext(handle, buffer, offsetof(FILEFINDBUF3, achName) + 4, &count),
            APIRET(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(count, 0u);
  count = 1;
  ASSERT_EQ(DosFindNext(handle, buffer, sizeof buffer, &count), APIRET(NO_ERROR));
  EXPECT_STREQ(reinterpret_cast<char*>(buffer + offsetof(FILEFINDBUF3, achName)), "WPA.DLL");
  EXPECT_EQ(DosFindClose(handle), APIRET(NO_ERROR));
}

TEST_F(FindTest, SystemHandleIsReusedAndCreatedHandlesAreDistinct) {
  FILEFINDBUF3 buffer;
  // HDIR_SYSTEM names a fixed handle; DosFindFirst leaves the value unchanged instead of
  // allocating a new one.
  HDIR system = HDIR_SYSTEM;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst(Spec("WP*").c_str(), &system, kFilesOnly, &buffer, sizeof buffer, &count,
                         FIL_STANDARD),
            APIRET(NO_ERROR));
  EXPECT_EQ(system, HDIR_SYSTEM);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer.achName), "WPA.DLL");
  // A second search on the system handle replaces the first.
  count = 1;
  // A new DosFindFirst on the system handle drops the WP* search, so the DosFindNext after README
  // ends the search instead of returning more WP* names.
  ASSERT_EQ(DosFindFirst(Spec("README").c_str(), &system, kFilesOnly, &buffer, sizeof buffer,
                         &count, FIL_STANDARD),
            APIRET(NO_ERROR));
  EXPECT_STREQ(reinterpret_cast<char*>(buffer.achName), "README");
  count = 1;
  EXPECT_EQ(DosFindNext(system, &buffer, sizeof buffer, &count), APIRET(ERROR_NO_MORE_FILES));

  HDIR first = HDIR_CREATE, second = HDIR_CREATE;
  count = 1;
  ASSERT_EQ(DosFindFirst(Spec("*").c_str(), &first, kFilesOnly, &buffer, sizeof buffer, &count,
                         FIL_STANDARD),
            APIRET(NO_ERROR));
  count = 1;
  ASSERT_EQ(DosFindFirst(Spec("*").c_str(), &second, kFilesOnly, &buffer, sizeof buffer, &count,
                         FIL_STANDARD),
            APIRET(NO_ERROR));
  // Each HDIR_CREATE search gets its own handle, different from both special values and from the
  // other search.
  EXPECT_NE(first, HDIR_CREATE);
  EXPECT_NE(first, HDIR_SYSTEM);
  EXPECT_NE(first, second);
  EXPECT_EQ(DosFindClose(first), APIRET(NO_ERROR));
  EXPECT_EQ(DosFindClose(second), APIRET(NO_ERROR));
  // A closed handle is gone: closing it again and continuing its search both report
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(DosFindClose(second), APIRET(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosFindClose(system), APIRET(NO_ERROR));
  count = 1;
  EXPECT_EQ(DosFindNext(second, &buffer, sizeof buffer, &count), APIRET(ERROR_INVALID_HANDLE));
}

TEST_F(FindTest, InvalidArgumentsAreRejected) {
  FILEFINDBUF3 buffer;
  HDIR handle = HDIR_CREATE;
  ULONG count = 1;
  // Level 2 is refused; FIL_STANDARD and FIL_NAMESONLY are the levels used here.
  EXPECT_EQ(DosFindFirst(Spec("*").c_str(), &handle, kFilesOnly, &buffer, sizeof buffer, &count, 2),
            APIRET(ERROR_INVALID_LEVEL));
  count = 0;
  // Asking for zero entries is an invalid parameter.
  EXPECT_EQ(DosFindFirst(Spec("*").c_str(), &handle, kFilesOnly, &buffer, sizeof buffer, &count,
                         FIL_STANDARD),
            APIRET(ERROR_INVALID_PARAMETER));
  // A value never returned by DosFindFirst, so passing it in is an invalid handle rather than a
  // request for a new one.
  HDIR unknown = 0x4242;
  count = 1;
  EXPECT_EQ(DosFindFirst(Spec("*").c_str(), &unknown, kFilesOnly, &buffer, sizeof buffer, &count,
                         FIL_STANDARD),
            APIRET(ERROR_INVALID_HANDLE));
  count = 1;
  // Ten bytes cannot hold even the 29-byte fixed part of one entry, so the search fails with
  // ERROR_BUFFER_OVERFLOW and allocates no handle.
  EXPECT_EQ(DosFindFirst(Spec("*").c_str(), &handle, kFilesOnly, &buffer, 10, &count, FIL_STANDARD),
            APIRET(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(handle, HDIR_CREATE);
}

TEST_F(FindTest, LongNamesAreOrderedWithoutRegardToCaseThenByTheirBytes) {
  for (const char* name :
       {"LONGNAME_b.DLL", "longname_A.dll", "LongName_a.DLL", "LONGNAME.DLL", "longname_a.dl"}) {
    WriteFile(directory_ / name, "x");
  }
  // Order compares without case first, then raw bytes to break ties: "." sorts before "_",
  // "longname_a.dl" is a case-blind prefix of the ".DLL" names so it comes first, and
  // "LongName_a.DLL" ties case-blind with "longname_A.dll" but 'L' sorts before 'l'.
  EXPECT_THAT(FindAll(Spec("LONGNAME*"), kFilesOnly),
              ElementsAre("LONGNAME.DLL", "longname_a.dl", "LongName_a.DLL", "longname_A.dll",
                          "LONGNAME_b.DLL"));
}

TEST_F(FindTest, NamesLongerThanTheFixedBufferAreReturnedWhole) {
  std::string longName(200, 'L');
  // FindAll checks cchName against the NUL-terminated length, so a cut name would fail there as
  // well as in the comparison.
  WriteFile(directory_ / longName, "x");
  EXPECT_THAT(FindAll(Spec("LLL*"), kFilesOnly), ElementsAre(longName));
}

// --- Searches on mapped drives -----------------------------------------------------------------

class FindOnDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files are created before OS2_DRIVES maps drive C: onto root_.
    ASSERT_EQ(mkdir((root_ / "SUB").c_str(), 0755), 0);
    WriteFile(root_ / "A.DLL", "a");
    WriteFile(root_ / "SUB/X.DLL", "x");
    std::string drives = "C:=" + root_.path();
    // Held in a unique_ptr because the value needs root_'s path, known only once the fixture
    // exists; declared after root_, it is destroyed first.
    map_ = std::make_unique<ScopedEnvironment>("OS2_DRIVES", drives.c_str());
  }
  TemporaryDirectory root_;
  std::unique_ptr<ScopedEnvironment> map_;
};

TEST_F(FindOnDriveTest, TheRootOfADriveHasNoDotEntries) {
  // The mapped root lists its entries without "." and "..", while SUB below it has them.
  EXPECT_THAT(FindAll("C:\\*", FILE_DIRECTORY), ElementsAre("A.DLL", "SUB"));
  EXPECT_THAT(FindAll("C:\\SUB\\*", FILE_DIRECTORY), ElementsAre(".", "..", "X.DLL"));
}

TEST_F(FindOnDriveTest, TheRootReachedThroughALinkHasNoDotEntriesEither) {
  TemporaryDirectory elsewhere;
  ASSERT_EQ(symlink(root_.path().c_str(), (elsewhere / "ROOT").c_str()), 0);
  // Reached through a link in another directory, root_ is still recognised as a drive root, so the
  // dot entries are left out there too.
  EXPECT_THAT(FindAll(elsewhere / "ROOT/*", FILE_DIRECTORY), ElementsAre("A.DLL", "SUB"));
  EXPECT_THAT(FindAll(elsewhere / "ROOT/SUB/*", FILE_DIRECTORY), ElementsAre(".", "..", "X.DLL"));
}

TEST_F(FindOnDriveTest, DoubledSeparatorsAreAccepted) {
  // What Surpen builds when the current directory is the root of a drive.
  EXPECT_THAT(FindAll("C:\\\\*", FILE_DIRECTORY), ElementsAre("A.DLL", "SUB"));
  // A doubled backslash after the drive letter is taken as one separator, for the root and for a
  // path below it alike.
  EXPECT_THAT(FindAll("C:\\\\SUB\\*.DLL", kFilesOnly), ElementsAre("X.DLL"));
}

TEST_F(FindOnDriveTest, PatternsWithoutADirectoryUseTheCurrentOne) {
  // SUB becomes the current directory, so the relative specs below resolve against it on drive C:.
  ScopedWorkingDirectory working(root_ / "SUB");
  ASSERT_TRUE(working.ok());
  EXPECT_THAT(FindAll("*.DLL", kFilesOnly), ElementsAre("X.DLL"));
  // "C:" with no separator also means the current directory of drive C:.
  EXPECT_THAT(FindAll("C:*.DLL", kFilesOnly), ElementsAre("X.DLL"));
  // A leading backslash starts at the root of the drive holding the current directory, and ".."
  // climbs from SUB to that same root.
  EXPECT_THAT(FindAll("\\*.DLL", kFilesOnly), ElementsAre("A.DLL"));
  EXPECT_THAT(FindAll("..\\*.DLL", kFilesOnly), ElementsAre("A.DLL"));
  APIRET rc = NO_ERROR;
  // D: has no mapping in OS2_DRIVES, so the search fails with ERROR_INVALID_DRIVE.
  EXPECT_THAT(FindAll("D:*.DLL", kFilesOnly, &rc), IsEmpty());
  EXPECT_EQ(rc, APIRET(ERROR_INVALID_DRIVE));
}

}  // namespace
