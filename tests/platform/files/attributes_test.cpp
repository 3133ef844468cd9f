// File attributes and times: read-only from the mode, hidden/system/archived from the extended
// attribute, directories from the file type; DosSetPathInfo and DosQueryPathInfo at FIL_STANDARD.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "platform/posix/files.h"
#include "tests/platform/files/test_support.h"

namespace {

using quorvex_test::TemporaryDirectory;
using quorvex_test::WriteFile;

// The status starts zeroed and is returned whatever the result. A wrong result is recorded with
// the path, so callers that expect a failure may ignore the returned value.
FILESTATUS3 Query(const std::string& path, APIRET expected = NO_ERROR) {
  FILESTATUS3 status = {};
  EXPECT_EQ(DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status), expected) << path;
  return status;
}

APIRET SetAttributes(const std::string& path, ULONG attributes) {
  FILESTATUS3 status = {};  // zero dates and times: left as they are
  status.attrFile = attributes;
  return DosSetPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status, 0);
}

// getxattr's value has no NUL, so the returned length bounds the string. "(none)" stands for any
// failure, above all a missing attribute.
std::string StoredValue(const std::string& path) {
  char value[64];
  ssize_t length =
      getxattr(path.c_str(), os2files::kAttributesExtendedAttribute, value, sizeof value);
  return length < 0 ? "(none)" : std::string(value, size_t(length));
}

class AttributesTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(file_, "contents"); }
  TemporaryDirectory directory_;
  // This initialiser depends on directory_ being declared first, since members are built in
  // declaration order.
  std::string file_ = directory_ / "FILE.TXT";
};

TEST_F(AttributesTest, PlainFileAndDirectory) {
  FILESTATUS3 status = Query(file_);
  EXPECT_EQ(status.attrFile, ULONG(FILE_NORMAL));
  // "contents" is 8 bytes.
  EXPECT_EQ(status.cbFile, 8u);
  EXPECT_GE(status.cbFileAlloc, status.cbFile);
  FILESTATUS3 directory = Query(directory_.path());
  EXPECT_EQ(directory.attrFile, ULONG(FILE_DIRECTORY));
  EXPECT_EQ(directory.cbFile, 0u);
}

TEST_F(AttributesTest, ReadOnlyComesFromTheMode) {
  ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
  EXPECT_EQ(Query(file_).attrFile, ULONG(FILE_READONLY));
  ASSERT_EQ(chmod(file_.c_str(), 0644), 0);
  EXPECT_EQ(Query(file_).attrFile, ULONG(FILE_NORMAL));
  // Any write permission, even another user's, makes the file writable in OS/2's sense.
  ASSERT_EQ(chmod(file_.c_str(), 0464), 0);
  EXPECT_EQ(Query(file_).attrFile, ULONG(FILE_NORMAL));
}

TEST_F(AttributesTest, SetPathInfoSetsAndClearsEveryAttribute) {
  struct Step {
    ULONG attributes;
    const char* stored;
  };
  // The stored text is the hex of the non-read-only bits. For example,
  // READONLY|HIDDEN|SYSTEM|ARCHIVED is 0x27 but is stored as 0x26. Read-only alone stores nothing,
  // since it lives in the mode. FILE_NORMAL removes the attribute.
  const Step steps[] = {
      {FILE_HIDDEN, "0x02"},
      {FILE_HIDDEN | FILE_SYSTEM, "0x06"},
      {FILE_ARCHIVED, "0x20"},
      {FILE_READONLY, "(none)"},
      {FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED, "0x26"},
      {FILE_NORMAL, "(none)"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(SetAttributes(file_, step.attributes), APIRET(NO_ERROR));
    EXPECT_EQ(Query(file_).attrFile, step.attributes);
    EXPECT_EQ(StoredValue(file_), step.stored) << step.attributes;
    struct stat info;
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    // Read-only holds exactly when no write bit at all is left in the mode.
    EXPECT_EQ((info.st_mode & 0222) == 0, (step.attributes & FILE_READONLY) != 0);
  }
  struct stat info;
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u) << "clearing read-only gives the owner write access";
}

TEST_F(AttributesTest, DirectoriesTakeAttributesToo) {
  std::string sub = directory_ / "SUB";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  // What DosQueryPathInfo reported may be set back unchanged, directory bit and all.
  FILESTATUS3 status = Query(sub);
  // The directory bit is passed back as reported; the call must accept it rather than treat it as
  // a new attribute.
  status.attrFile |= FILE_HIDDEN;
  EXPECT_EQ(DosSetPathInfo(sub.c_str(), FIL_STANDARD, &status, sizeof status, 0), APIRET(NO_ERROR));
  EXPECT_EQ(Query(sub).attrFile, ULONG(FILE_DIRECTORY | FILE_HIDDEN));
}

TEST_F(AttributesTest, TheExtendedAttributeIsReadInTextOrAsOneByte) {
  // These values are read as text in decimal ("32" is 0x20) or hex, or as a single raw byte. 0x13
  // holds the read-only, directory and hidden bits, yet only hidden survives. Text that cannot be
  // read gives no bits.
  const std::pair<std::string, ULONG> values[] = {
      {"2", FILE_HIDDEN},    {"0x06", FILE_HIDDEN | FILE_SYSTEM},
      {"32", FILE_ARCHIVED}, {std::string(1, '\x04'), FILE_SYSTEM},
      {"0x13", FILE_HIDDEN},  // read-only and directory never come from it
      {"junk", FILE_NORMAL},
  };
  for (const auto& [value, attributes] : values) {
    ASSERT_EQ(setxattr(file_.c_str(), os2files::kAttributesExtendedAttribute, value.data(),
                       value.size(), 0),
              0);
    EXPECT_EQ(Query(file_).attrFile, attributes) << value;
  }
}

// The creation attributes are visible through the open handle before close and by path after it.
// FILE_DIRECTORY as a creation attribute is refused.
TEST_F(AttributesTest, CreatedFilesTakeTheAttributesOfDosOpen) {
  std::string path = directory_ / "NEW.TXT";
  HFILE handle = 0;
  ULONG action = 0;
  ASSERT_EQ(
      DosOpen(path.c_str(), &handle, &action, 0, FILE_HIDDEN | FILE_READONLY,
              OPEN_ACTION_CREATE_IF_NEW, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, nullptr),
      APIRET(NO_ERROR));
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status), APIRET(NO_ERROR));
  EXPECT_EQ(status.attrFile, ULONG(FILE_HIDDEN | FILE_READONLY));
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  EXPECT_EQ(Query(path).attrFile, ULONG(FILE_HIDDEN | FILE_READONLY));
  ASSERT_EQ(DosOpen(path.c_str(), &handle, &action, 0, FILE_DIRECTORY, OPEN_ACTION_CREATE_IF_NEW,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, nullptr),
            APIRET(ERROR_INVALID_PARAMETER));
}

TEST_F(AttributesTest, SetPathInfoFailsAsOnOs2) {
  EXPECT_EQ(SetAttributes(directory_ / "MISSING.TXT", FILE_HIDDEN), APIRET(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(SetAttributes(directory_ / "NODIR/X.TXT", FILE_HIDDEN), APIRET(ERROR_PATH_NOT_FOUND));
  // 0x0008 is not among the settable attribute bits, so the whole call is refused.
  EXPECT_EQ(SetAttributes(file_, 0x0008), APIRET(ERROR_INVALID_PARAMETER));
  FILESTATUS3 status = {};
  // A buffer one byte short gives ERROR_INSUFFICIENT_BUFFER when setting, but
  // ERROR_BUFFER_OVERFLOW when querying (see the query test). Level 2 is refused in both.
  EXPECT_EQ(DosSetPathInfo(file_.c_str(), FIL_STANDARD, &status, sizeof status - 1, 0),
            APIRET(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(DosSetPathInfo(file_.c_str(), 2, &status, sizeof status, 0),
            APIRET(ERROR_INVALID_LEVEL));
  // A file open in this process cannot be changed.
  HFILE handle = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen(file_.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
            APIRET(NO_ERROR));
  EXPECT_EQ(SetAttributes(file_, FILE_HIDDEN), APIRET(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  // The refused change leaves the attributes as they were.
  EXPECT_EQ(Query(file_).attrFile, ULONG(FILE_NORMAL));
}

TEST_F(AttributesTest, QueryPathInfoFailsAsOnOs2) {
  Query(directory_ / "MISSING.TXT", ERROR_FILE_NOT_FOUND);
  Query(directory_ / "NODIR/X.TXT", ERROR_PATH_NOT_FOUND);
  FILESTATUS3 status;
  EXPECT_EQ(DosQueryPathInfo(file_.c_str(), FIL_STANDARD, &status, sizeof status - 1),
            APIRET(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(DosQueryPathInfo(file_.c_str(), 2, &status, sizeof status),
            APIRET(ERROR_INVALID_LEVEL));
}

// --- Dates and times ----------------------------------------------------------------------------

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  // mktime reads the fields as local time. A tm_isdst of -1 lets it choose daylight saving, so the
  // stamps match the local dates the OS/2 fields report.
  struct tm local = {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return mktime(&local);
}

void SetHostTimes(const std::string& path, time_t access, time_t write) {
  // In times, entry 0 is the access time and entry 1 the modification time.
  struct timespec times[2] = {{access, 0}, {write, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(AttributesTest, TimesAreLocalDatesAndTimesInOs2Form) {
  SetHostTimes(file_, LocalTime(2001, 12, 31, 23, 59, 58), LocalTime(1999, 3, 5, 9, 5, 7));
  FILESTATUS3 status = Query(file_);
  // Years count from 1980, so 1999 gives 19. Seconds are in two-second units, rounded down: 7
  // seconds gives 3 and 58 gives 29.
  EXPECT_EQ(status.fdateLastWrite.year, 19u);
  EXPECT_EQ(status.fdateLastWrite.month, 3u);
  EXPECT_EQ(status.fdateLastWrite.day, 5u);
  EXPECT_EQ(status.ftimeLastWrite.hours, 9u);
  EXPECT_EQ(status.ftimeLastWrite.minutes, 5u);
  EXPECT_EQ(status.ftimeLastWrite.twosecs, 3u);
  EXPECT_EQ(status.fdateLastAccess.year, 21u);
  EXPECT_EQ(status.fdateLastAccess.month, 12u);
  EXPECT_EQ(status.fdateLastAccess.day, 31u);
  EXPECT_EQ(status.ftimeLastAccess.hours, 23u);
  EXPECT_EQ(status.ftimeLastAccess.minutes, 59u);
  EXPECT_EQ(status.ftimeLastAccess.twosecs, 29u);
  // Only checks that some creation date is filled in.
  EXPECT_NE(status.fdateCreation.year + status.fdateCreation.month, 0u);
}

TEST_F(AttributesTest, TimesBefore1980AreShownAsItsFirstDay) {
  // The access time 0 (1970) also falls before 1980. The 1975 write time becomes 1980-01-01 00:00,
  // which is year 0.
  SetHostTimes(file_, 0, LocalTime(1975, 6, 1, 12, 0, 0));
  FILESTATUS3 status = Query(file_);
  EXPECT_EQ(status.fdateLastWrite.year, 0u);
  EXPECT_EQ(status.fdateLastWrite.month, 1u);
  EXPECT_EQ(status.fdateLastWrite.day, 1u);
  EXPECT_EQ(status.ftimeLastWrite.hours, 0u);
}

TEST_F(AttributesTest, SetPathInfoSetsTheTimesThatAreNotZero) {
  SetHostTimes(file_, LocalTime(2001, 1, 1, 0, 0, 0), LocalTime(2002, 2, 2, 2, 2, 2));
  FILESTATUS3 status = {};
  // 30 years past 1980 is 2010. twosecs 15 means 30 seconds, which the stat check below expects.
  status.fdateLastWrite.year = 2010 - 1980;
  status.fdateLastWrite.month = 7;
  status.fdateLastWrite.day = 14;
  status.ftimeLastWrite.hours = 13;
  status.ftimeLastWrite.minutes = 45;
  status.ftimeLastWrite.twosecs = 15;
  ASSERT_EQ(DosSetPathInfo(file_.c_str(), FIL_STANDARD, &status, sizeof status, 0),
            APIRET(NO_ERROR));
  struct stat info;
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, LocalTime(2010, 7, 14, 13, 45, 30));
  EXPECT_EQ(info.st_atime, LocalTime(2001, 1, 1, 0, 0, 0)) << "a zero date changes nothing";
}

}  // namespace
