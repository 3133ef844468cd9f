// DosOpen: open actions with their results, access modes, share modes, and the failures OS/2
// reports for missing files and directories, read-only files and directories opened as files.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "tests/platform/files/test_support.h"

namespace {

using quorvex_test::Exists;
using quorvex_test::ReadFile;
using quorvex_test::TemporaryDirectory;
using quorvex_test::WriteFile;

// With FAIL_IF_NEW a missing file fails with ERROR_OPEN_FAILED, as the NewFailIfNew case checks.
constexpr ULONG kOpenExisting = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
constexpr ULONG kReadDenyNone = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;
constexpr ULONG kWriteDenyNone = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE;

// What DosOpen reported through its return code and its two output arguments.
struct OpenResult {
  APIRET rc;
  HFILE handle;
  ULONG action;
};

OpenResult Open(const std::string& path, ULONG flags, ULONG mode, ULONG size = 0,
                ULONG attributes = FILE_NORMAL) {
  // The handle and action start as non-zero filler values, so a zero read back later is one that
  // DosOpen itself wrote.
  OpenResult result{0, 0xDEAD, 0xBEEF};
  result.rc =
      DosOpen(path.c_str(), &result.handle, &result.action, size, attributes, flags, mode, nullptr);
  return result;
}

// -1 when stat fails, which the action cases use to mean that no file exists afterwards.
off_t SizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// --- Open actions ---------------------------------------------------------------------------

struct ActionCase {
  const char* name;
  bool exists;
  ULONG flags;
  // The code DosOpen must return; the action is checked only when this is NO_ERROR.
  APIRET rc;
  ULONG action;     // when rc is NO_ERROR
  // The file's size after the call, so a failed call can also be seen to have changed nothing: an
  // existing 10-byte file stays at 10.
  off_t sizeAfter;  // -1: the file does not exist afterwards
};

class OpenActionTest : public ::testing::TestWithParam<ActionCase> {};

// An existing file starts as the 10 bytes "0123456789". For example, ExistsReplace must report
// FILE_TRUNCATED and leave 0 bytes, while NewFailIfNew must fail and leave no file behind.
TEST_P(OpenActionTest, GivesTheOs2ResultAndAction) {
  const ActionCase& c = GetParam();
  TemporaryDirectory directory;
  std::string path = directory / "FILE.DAT";
  if (c.exists) WriteFile(path, "0123456789");
  OpenResult result = Open(path, c.flags, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE);
  EXPECT_EQ(result.rc, APIRET(c.rc));
  if (c.rc == NO_ERROR) {
    EXPECT_EQ(result.action, c.action);
    // Numbers 0 to 2 are the standard handles, so a file handle must come from above them.
    EXPECT_GE(result.handle, HFILE(3));
    EXPECT_EQ(DosClose(result.handle), APIRET(NO_ERROR));
  }
  EXPECT_EQ(SizeOf(path), c.sizeAfter);
}

// For an existing file only the if-exists part of the flags decides the outcome, and for a missing
// file only the if-new part. The twelve cases cover fail, open and replace against fail and
// create.
INSTANTIATE_TEST_SUITE_P(
    AllCombinations, OpenActionTest,
    ::testing::Values(
        ActionCase{"ExistsFailIfExists", true, OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                   ERROR_OPEN_FAILED, 0, 10},
        ActionCase{"ExistsFailIfExistsCreateIfNew", true,
                   OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, ERROR_OPEN_FAILED, 0,
                   10},
        ActionCase{"ExistsOpen", true, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                   NO_ERROR, FILE_EXISTED, 10},
        ActionCase{"ExistsOpenCreateIfNew", true,
                   OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR, FILE_EXISTED,
                   10},
        ActionCase{"ExistsReplace", true, OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                   NO_ERROR, FILE_TRUNCATED, 0},
        ActionCase{"ExistsReplaceCreateIfNew", true,
                   OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR,
                   FILE_TRUNCATED, 0},
        ActionCase{"NewFailIfNew", false, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                   ERROR_OPEN_FAILED, 0, -1},
        ActionCase{"NewReplaceFailIfNew", false,
                   OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, ERROR_OPEN_FAILED, 0,
                   -1},
        ActionCase{"NewFailBoth", false, OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                   ERROR_OPEN_FAILED, 0, -1},
        ActionCase{"NewCreate", false, OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                   NO_ERROR, FILE_CREATED, 0},
        ActionCase{"NewCreateOpenIfExists", false,
                   OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR, FILE_CREATED,
                   0},
        ActionCase{"NewCreateReplaceIfExists", false,
                   OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR,
                   FILE_CREATED, 0}),
    [](const ::testing::TestParamInfo<ActionCase>& param) {
      // The case name becomes the test name.
      return std::string(param.param.name);
    });

// An initial size of 100 on create gives a file of 100 zero bytes, not an empty one.
TEST(DosOpenTest, CreatedFileHasTheInitialSizeAsZeros) {
  TemporaryDirectory directory;
  std::string path = directory / "SIZED.DAT";
  OpenResult result = Open(path, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                           OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, 100);
  ASSERT_EQ(result.rc, APIRET(NO_ERROR));
  EXPECT_EQ(result.action, ULONG(FILE_CREATED));
  EXPECT_EQ(DosClose(result.handle), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(path), std::string(100, '\0'));
}

// The 28-byte old contents are dropped, and the replaced file holds 4 zero bytes.
TEST(DosOpenTest, ReplacedFileTakesTheInitialSize) {
  TemporaryDirectory directory;
  std::string path = directory / "SIZED.DAT";
  WriteFile(path, "old contents that are longer");
  OpenResult result =
      Open(path, OPEN_ACTION_REPLACE_IF_EXISTS, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, 4);
  ASSERT_EQ(result.rc, APIRET(NO_ERROR));
  EXPECT_EQ(result.action, ULONG(FILE_TRUNCATED));
  EXPECT_EQ(DosClose(result.handle), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(path), std::string(4, '\0'));
}

// FILE_READONLY takes effect on the file but not on the handle that created it, which can still
// write "abc". Afterwards the host file has no write permission bit left (mask 0222).
TEST(DosOpenTest, CreatedReadOnlyFileIsStillWritableThroughItsHandle) {
  TemporaryDirectory directory;
  std::string path = directory / "RO.DAT";
  OpenResult result = Open(path, OPEN_ACTION_CREATE_IF_NEW,
                           OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, 0, FILE_READONLY);
  ASSERT_EQ(result.rc, APIRET(NO_ERROR));
  ULONG written = 0;
  EXPECT_EQ(DosWrite(result.handle, "abc", 3, &written), APIRET(NO_ERROR));
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(DosClose(result.handle), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(path), "abc");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
}

// A missing parent directory gives ERROR_PATH_NOT_FOUND instead of ERROR_OPEN_FAILED, even when
// create is asked for, and the create must not make the directory.
TEST(DosOpenTest, MissingDirectoryIsPathNotFound) {
  TemporaryDirectory directory;
  EXPECT_EQ(Open(directory / "NODIR/FILE.DAT", kOpenExisting, kReadDenyNone).rc,
            APIRET(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(Open(directory / "NODIR/FILE.DAT", OPEN_ACTION_CREATE_IF_NEW,
                 OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE)
                .rc,
            APIRET(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(Exists(directory / "NODIR"));
}

// A directory is refused with ERROR_ACCESS_DENIED whatever the open action, even replace with
// create.
TEST(DosOpenTest, DirectoryCannotBeOpenedAsAFile) {
  TemporaryDirectory directory;
  EXPECT_EQ(Open(directory.path(), kOpenExisting, kReadDenyNone).rc, APIRET(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Open(directory.path(), OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                 OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE)
                .rc,
            APIRET(ERROR_ACCESS_DENIED));
}

// With mode 0444, any open that would write is refused, and so is replace even when only reading
// is asked for. An open for reading succeeds and leaves the contents as they were.
TEST(DosOpenTest, ReadOnlyFileOpensForReadingOnly) {
  TemporaryDirectory directory;
  std::string path = directory / "RO.DAT";
  WriteFile(path, "keep");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(Open(path, kOpenExisting, kWriteDenyNone).rc, APIRET(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Open(path, kOpenExisting, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE).rc,
            APIRET(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Open(path, OPEN_ACTION_REPLACE_IF_EXISTS, kReadDenyNone).rc,
            APIRET(ERROR_ACCESS_DENIED));
  OpenResult reading = Open(path, kOpenExisting, kReadDenyNone);
  ASSERT_EQ(reading.rc, APIRET(NO_ERROR));
  EXPECT_EQ(reading.action, ULONG(FILE_EXISTED));
  EXPECT_EQ(DosClose(reading.handle), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(path), "keep");
}

// Each call puts a rejected value into a single field. Bad open flags or share bits give
// ERROR_INVALID_PARAMETER, and a bad access field gives ERROR_INVALID_ACCESS. A mode naming no
// share mode at all is also rejected.
TEST(DosOpenTest, InvalidFlagsAndModesAreRejected) {
  TemporaryDirectory directory;
  std::string path = directory / "X.DAT";
  WriteFile(path, "x");
  EXPECT_EQ(Open(path, 0x0003, kReadDenyNone).rc, APIRET(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Open(path, 0x0020 | OPEN_ACTION_OPEN_IF_EXISTS, kReadDenyNone).rc,
            APIRET(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Open(path, kOpenExisting, 0x0003 | OPEN_SHARE_DENYNONE).rc,
            APIRET(ERROR_INVALID_ACCESS));
  EXPECT_EQ(Open(path, kOpenExisting, OPEN_ACCESS_READONLY).rc, APIRET(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Open(path, kOpenExisting, OPEN_ACCESS_READONLY | 0x0050).rc,
            APIRET(ERROR_INVALID_PARAMETER));
}

// A name with a wildcard cannot be created, and the result is ERROR_INVALID_NAME.
TEST(DosOpenTest, WildcardNamesCannotBeCreated) {
  TemporaryDirectory directory;
  EXPECT_EQ(Open(directory / "A*.DAT", OPEN_ACTION_CREATE_IF_NEW,
                 OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE)
                .rc,
            APIRET(ERROR_INVALID_NAME));
}

// The name is written in upper case but the file on disk is mixed case, and the open still finds
// it and reads its contents.
TEST(DosOpenTest, NameIsFoundWithoutRegardToCase) {
  TemporaryDirectory directory;
  WriteFile(directory / "MixedCase.Txt", "hello");
  OpenResult result = Open(directory / "MIXEDCASE.TXT", kOpenExisting, kReadDenyNone);
  ASSERT_EQ(result.rc, APIRET(NO_ERROR));
  char buffer[16] = {};
  ULONG read = 0;
  EXPECT_EQ(DosRead(result.handle, buffer, sizeof buffer, &read), APIRET(NO_ERROR));
  EXPECT_EQ(std::string(buffer, read), "hello");
  EXPECT_EQ(DosClose(result.handle), APIRET(NO_ERROR));
}

// "foo" and "Foo" match exactly. "FOO" and "fOo" match neither exactly, and both give "Foo", which
// comes before "foo" in byte order.
TEST(DosOpenTest, AnExactNameWinsOverNamesDifferingInCase) {
  TemporaryDirectory directory;
  WriteFile(directory / "Foo", "upper");
  WriteFile(directory / "foo", "lower");
  const std::pair<const char*, const char*> cases[] = {
      {"foo", "lower"}, {"Foo", "upper"}, {"FOO", "upper"}, {"fOo", "upper"}};
  for (const auto& [name, contents] : cases) {
    OpenResult result = Open(directory / name, kOpenExisting, kReadDenyNone);
    ASSERT_EQ(result.rc, APIRET(NO_ERROR)) << name;
    char buffer[16] = {};
    ULONG read = 0;
    EXPECT_EQ(DosRead(result.handle, buffer, sizeof buffer, &read), APIRET(NO_ERROR));
    EXPECT_EQ(std::string(buffer, read), contents) << name;
    EXPECT_EQ(DosClose(result.handle), APIRET(NO_ERROR));
  }
}

// A file used as a directory in a path gives ERROR_PATH_NOT_FOUND, whether it is spelled exactly
// or in another case and whether or not create is asked for.
TEST(DosOpenTest, AFileIsNoDirectoryOfAPath) {
  TemporaryDirectory directory;
  WriteFile(directory / "FILE.DAT", "f");
  for (ULONG flags :
       {kOpenExisting, ULONG(OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW)}) {
    EXPECT_EQ(Open(directory / "FILE.DAT/X", flags, kReadDenyNone).rc, APIRET(ERROR_PATH_NOT_FOUND))
        << flags;
    EXPECT_EQ(Open(directory / "file.dat/X", flags, kReadDenyNone).rc, APIRET(ERROR_PATH_NOT_FOUND))
        << flags;
  }
}

TEST(DosOpenTest, HandlesAreSmallNumbersAboveTheStandardHandles) {
  TemporaryDirectory directory;
  WriteFile(directory / "A", "a");
  OpenResult first = Open(directory / "A", kOpenExisting, kReadDenyNone);
  OpenResult second = Open(directory / "A", kOpenExisting, kReadDenyNone);
  ASSERT_EQ(first.rc, APIRET(NO_ERROR));
  ASSERT_EQ(second.rc, APIRET(NO_ERROR));
  EXPECT_GE(first.handle, HFILE(3));
  EXPECT_NE(first.handle, second.handle);
  EXPECT_EQ(DosClose(first.handle), APIRET(NO_ERROR));
  // A second close of the same handle is refused, so the number really became free.
  EXPECT_EQ(DosClose(first.handle), APIRET(ERROR_INVALID_HANDLE));
  OpenResult third = Open(directory / "A", kOpenExisting, kReadDenyNone);
  ASSERT_EQ(third.rc, APIRET(NO_ERROR));
  // The third open reuses the first handle's freed number.
  EXPECT_EQ(third.handle, first.handle) << "the lowest free handle is used again";
  EXPECT_EQ(DosClose(second.handle), APIRET(NO_ERROR));
  EXPECT_EQ(DosClose(third.handle), APIRET(NO_ERROR));
}

// --- Share modes ------------------------------------------------------------------------------

struct ShareCase {
  // The case name, used as the test name.
  const char* name;
  ULONG firstMode;
  ULONG secondMode;
  // Whether the second open must succeed while the first handle is still open.
  bool secondOpens;
};

class ShareModeTest : public ::testing::TestWithParam<ShareCase> {};

// The second open of the case, by another spelling of the name: it opens (and closes again) or
// meets a sharing violation.
void ExpectSecondOpen(const ShareCase& c, const std::string& path) {
  OpenResult second = Open(path, kOpenExisting, c.secondMode);
  if (!c.secondOpens) {
    EXPECT_EQ(second.rc, APIRET(ERROR_SHARING_VIOLATION));
    return;
  }
  EXPECT_EQ(second.rc, APIRET(NO_ERROR));
  if (second.rc == NO_ERROR) {
    EXPECT_EQ(DosClose(second.handle), APIRET(NO_ERROR));
  }
}

TEST_P(ShareModeTest, SecondOpenAgreesWithTheFirst) {
  const ShareCase& c = GetParam();
  TemporaryDirectory directory;
  std::string path = directory / "SHARED.DAT";
  WriteFile(path, "shared");
  // The first handle must open. Every other check in the case is measured against it.
  OpenResult first = Open(path, kOpenExisting, c.firstMode);
  ASSERT_EQ(first.rc, APIRET(NO_ERROR));
  // The second open names the file in another letter case: still the same file.
  ExpectSecondOpen(c, directory / "shared.dat");
  EXPECT_EQ(DosClose(first.handle), APIRET(NO_ERROR));
  // Once the first handle is closed, the second open succeeds.
  OpenResult again = Open(path, kOpenExisting, c.secondMode);
  EXPECT_EQ(again.rc, APIRET(NO_ERROR));
  if (again.rc == NO_ERROR) {
    EXPECT_EQ(DosClose(again.handle), APIRET(NO_ERROR));
  }
}

// Holds a file open in a child process, as another program would, until destroyed.
class OpenInAnotherProcess {
 public:
  // Two pipes set up the hand-shake. The child opens the file and reports 'y' or 'n' on ready. It
  // then blocks reading release until the parent closes its end, so it holds its handle until this
  // object is destroyed. If a pipe cannot be made, nothing is forked and opened() stays false.
  OpenInAnotherProcess(const std::string& path, ULONG flags, ULONG mode) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      // Each side closes the ends it does not use. Without this, the child would hold a write end
      // of release itself and never see end of file, and the parent's read of ready would not end
      // if the child died before answering.
      close(ready[0]);
      close(release[1]);
      OpenResult opened = Open(path, flags, mode);
      char answer = opened.rc == NO_ERROR ? 'y' : 'n';
      (void)!write(ready[1], &answer, 1);
      char ignored;
      (void)!read(release[0], &ignored, 1);
      // _exit ends the child without running the parent's exit handlers or flushing the stdio
      // buffers it copied at fork.
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = 'n';
    // Counts as opened only when a 'y' arrives. End of file or 'n' counts as not opened.
    opened_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~OpenInAnotherProcess() {
    // Closing release first lets the child's read return and the child exit, so waitpid does not
    // block and the child's handle is gone before the test goes on.
    if (release_ >= 0) close(release_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  OpenInAnotherProcess(const OpenInAnotherProcess&) = delete;
  OpenInAnotherProcess& operator=(const OpenInAnotherProcess&) = delete;

  bool opened() const { return opened_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool opened_ = false;
};

// Two programs share a file by the same rules as two handles of one program, but for one
// exception kept for the speed of directory scans: a handle that only reads and denies nothing
// is not seen by another program's open that denies reading.
TEST_P(ShareModeTest, SecondOpenInAnotherProcessAgreesWithTheFirst) {
  ShareCase c = GetParam();
  // This makes ReaderThenDenyRead and ReaderThenDenyReadWrite succeed here, though both fail
  // within one process. ReaderThenDenyWrite succeeds in both.
  if (c.firstMode == (OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE)) c.secondOpens = true;
  TemporaryDirectory directory;
  std::string path = directory / "SHARED.DAT";
  WriteFile(path, "shared");
  {
    OpenInAnotherProcess first(path, kOpenExisting, c.firstMode);
    ASSERT_TRUE(first.opened());
    ExpectSecondOpen(c, directory / "shared.dat");
  }
  // The child has already been waited for when first went out of scope, so its handle no longer
  // counts.
  OpenResult again = Open(path, kOpenExisting, c.secondMode);
  EXPECT_EQ(again.rc, APIRET(NO_ERROR)) << "the other program has ended";
  if (again.rc == NO_ERROR) {
    EXPECT_EQ(DosClose(again.handle), APIRET(NO_ERROR));
  }
}

// Short names for the access parts, so the table below stays readable.
constexpr ULONG R = OPEN_ACCESS_READONLY;
constexpr ULONG W = OPEN_ACCESS_WRITEONLY;
constexpr ULONG RW = OPEN_ACCESS_READWRITE;

// The second open is checked both ways. It must respect what the first denies, as in
// DenyWriteThenWrite, and it must not deny what the first handle already does, as in
// WriterThenDenyWrite.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShareModeTest,
    ::testing::Values(
        ShareCase{"DenyWriteThenWrite", R | OPEN_SHARE_DENYWRITE, W | OPEN_SHARE_DENYNONE, false},
        ShareCase{"DenyWriteThenRead", R | OPEN_SHARE_DENYWRITE, R | OPEN_SHARE_DENYNONE, true},
        ShareCase{"DenyWriteThenReadDenyWrite", R | OPEN_SHARE_DENYWRITE, R | OPEN_SHARE_DENYWRITE,
                  true},
        ShareCase{"DenyReadThenRead", W | OPEN_SHARE_DENYREAD, R | OPEN_SHARE_DENYNONE, false},
        ShareCase{"DenyReadThenWrite", W | OPEN_SHARE_DENYREAD, W | OPEN_SHARE_DENYNONE, true},
        ShareCase{"DenyReadWriteThenRead", R | OPEN_SHARE_DENYREADWRITE, R | OPEN_SHARE_DENYNONE,
                  false},
        ShareCase{"DenyReadWriteThenWrite", R | OPEN_SHARE_DENYREADWRITE, W | OPEN_SHARE_DENYNONE,
                  false},
        ShareCase{"DenyNoneThenReadWrite", RW | OPEN_SHARE_DENYNONE, RW | OPEN_SHARE_DENYNONE,
                  true},
        // The second open must also allow what the first handle does.
        ShareCase{"WriterThenDenyWrite", W | OPEN_SHARE_DENYNONE, R | OPEN_SHARE_DENYWRITE, false},
        ShareCase{"ReaderThenDenyRead", R | OPEN_SHARE_DENYNONE, W | OPEN_SHARE_DENYREAD, false},
        ShareCase{"ReaderThenDenyWrite", R | OPEN_SHARE_DENYNONE, R | OPEN_SHARE_DENYWRITE, true},
        ShareCase{"ReaderThenDenyReadWrite", R | OPEN_SHARE_DENYNONE, RW | OPEN_SHARE_DENYREADWRITE,
                  false}),
    [](const ::testing::TestParamInfo<ShareCase>& param) { return std::string(param.param.name); });

// Replace is refused with a sharing violation before any truncation, so the file still reads
// "contents".
TEST(DosOpenShareTest, ReplaceOfAFileOpenDenyWriteFailsAndKeepsTheContents) {
  TemporaryDirectory directory;
  std::string path = directory / "KEEP.DAT";
  WriteFile(path, "contents");
  OpenResult first = Open(path, kOpenExisting, R | OPEN_SHARE_DENYWRITE);
  ASSERT_EQ(first.rc, APIRET(NO_ERROR));
  EXPECT_EQ(Open(path, OPEN_ACTION_REPLACE_IF_EXISTS, W | OPEN_SHARE_DENYNONE).rc,
            APIRET(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadFile(path), "contents");
  EXPECT_EQ(DosClose(first.handle), APIRET(NO_ERROR));
}

// first keeps the child holding the file until the end of the test, when its destructor releases
// the child and waits for it.
TEST(DosOpenShareTest, ReplaceOfAFileAnotherProgramOpenedDenyWriteFailsAndKeepsTheContents) {
  TemporaryDirectory directory;
  std::string path = directory / "KEEP.DAT";
  WriteFile(path, "contents");
  OpenInAnotherProcess first(path, kOpenExisting, R | OPEN_SHARE_DENYWRITE);
  ASSERT_TRUE(first.opened());
  EXPECT_EQ(Open(path, OPEN_ACTION_REPLACE_IF_EXISTS, W | OPEN_SHARE_DENYNONE).rc,
            APIRET(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadFile(path), "contents");
}

// A worker is a fork of its caller, yet another process: it holds none of the files its caller
// had open when it started, so a file the caller closes is free again while the worker lives on.
TEST(DosOpenShareTest, AWorkerDoesNotKeepAFileItsCallerClosedHeld) {
  TemporaryDirectory directory;
  std::string path = directory / "HELD.DAT";
  WriteFile(path, "held");
  for (ULONG mode : {R | OPEN_SHARE_DENYWRITE, RW | OPEN_SHARE_DENYREADWRITE}) {
    SCOPED_TRACE(mode);
    OpenResult held = Open(path, kOpenExisting, mode);
    ASSERT_EQ(held.rc, APIRET(NO_ERROR));
    HWORKER worker = 0;
    // The worker answers every request with one line, "up".
    ASSERT_EQ(Os2CreateWorker([](std::string_view, const Os2WorkerReply& reply) { reply("up"); },
                              &worker),
              APIRET(NO_ERROR));
    std::vector<std::string> answer;
    // The call's answer shows the worker is running before the share checks begin. The last
    // argument bounds how long the call waits.
    ASSERT_EQ(Os2CallWorker(
                  worker, "start", [&](std::string_view line) { answer.emplace_back(line); }, 5000),
              APIRET(NO_ERROR));
    EXPECT_EQ(answer, std::vector<std::string>{"up"});
    // While the caller's handle is open, a writer is still refused.
    EXPECT_EQ(Open(path, kOpenExisting, W | OPEN_SHARE_DENYNONE).rc,
              APIRET(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(DosClose(held.handle), APIRET(NO_ERROR));
    // Once the caller has closed its handle, the writer must succeed even though the worker is
    // still running.
    OpenResult writer = Open(path, kOpenExisting, W | OPEN_SHARE_DENYNONE);
    EXPECT_EQ(writer.rc, APIRET(NO_ERROR)) << "the running worker still holds the file";
    if (writer.rc == NO_ERROR) {
      EXPECT_EQ(DosClose(writer.handle), APIRET(NO_ERROR));
    }
    EXPECT_EQ(Os2CloseWorker(worker), APIRET(NO_ERROR));
  }
}

}  // namespace

// --- Pipes and devices ----------------------------------------------------------------------

// Opening a pipe never waits for its other end: for reading it opens at once, for writing without
// a reader it fails at once; once open, DosQueryHType tells a pipe and a device from a file.
TEST(DosOpenSpecialFileTest, PipesOpenWithoutWaitingAndTellTheirType) {
  TemporaryDirectory directory;
  const std::string file = directory / "FILE.DAT";
  WriteFile(file, "contents");
  const std::string pipe = directory / "PIPE";
  // A FIFO on the host stands for the pipe that is opened by name.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    ULONG flags;
    ULONG mode;
    bool opens;
    ULONG type;  // when it opens
  };
  // Only the open of the pipe for writing without a reader fails, with or without replace; every
  // other case opens. The device case uses /dev/null.
  const Case cases[] = {
      {"file", file, kOpenExisting, kReadDenyNone, true, HANDTYPE_FILE},
      {"pipe for reading, no writer", pipe, kOpenExisting, kReadDenyNone, true, HANDTYPE_PIPE},
      {"pipe for writing, no reader", pipe, kOpenExisting, kWriteDenyNone, false, 0},
      {"pipe replaced, no reader", pipe, OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
       kWriteDenyNone, false, 0},
      {"device", "/dev/null", kOpenExisting, kReadDenyNone, true, HANDTYPE_DEVICE},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    OpenResult opened = Open(test.path, test.flags, test.mode);
    if (!test.opens) {
      // The exact error is not fixed, only that the open fails and does not wait.
      EXPECT_NE(opened.rc, APIRET(NO_ERROR));
      continue;
    }
    ASSERT_EQ(opened.rc, APIRET(NO_ERROR));
    // Both outputs start at 0xFFFF, so the check after the call can only pass if DosQueryHType
    // wrote the type.
    ULONG type = 0xFFFF;
    ULONG attributes = 0xFFFF;
    EXPECT_EQ(DosQueryHType(opened.handle, &type, &attributes), APIRET(NO_ERROR));
    // The mask keeps only the handle type, dropping other bits that may be set in the result.
    EXPECT_EQ(type & HANDTYPE_MASK, test.type);
    EXPECT_EQ(DosClose(opened.handle), APIRET(NO_ERROR));
  }
  ULONG type = 0;
  ULONG attributes = 0;
  // A handle number that no open in this test returned is refused with ERROR_INVALID_HANDLE.
  EXPECT_EQ(DosQueryHType(0xDEAD, &type, &attributes), APIRET(ERROR_INVALID_HANDLE));
}
