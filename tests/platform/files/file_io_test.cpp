// Reading, writing, the file pointer, the file size, flushing and closing through handles;
// deleting and moving files; creating and deleting directories; file information by handle.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "tests/platform/files/test_support.h"

namespace {

using quorvex_test::Exists;
using quorvex_test::ReadFile;
using quorvex_test::ScopedWorkingDirectory;
using quorvex_test::TemporaryDirectory;
using quorvex_test::WriteFile;

// kOpenExisting opens only a file that is already there; kCreateOrReplace creates a missing file
// or truncates an existing one to zero length before the handle is returned.
constexpr ULONG kOpenExisting = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
constexpr ULONG kCreateOrReplace = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;

// Opens path and records a failed expectation, tagged with the path, when DosOpen fails, but still
// returns so the test keeps going; the action code DosOpen reports is discarded.
HFILE OpenOrFail(const std::string& path, ULONG flags, ULONG mode) {
  HFILE handle = 0;
  ULONG action = 0;
  APIRET rc = DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, flags, mode, nullptr);
  EXPECT_EQ(rc, APIRET(NO_ERROR)) << path;
  // A failed open yields 0xFFFF instead of the zero the handle started as, so later calls in the
  // test never get handle 0.
  return rc == NO_ERROR ? handle : HFILE(0xFFFF);
}

// Reads from the current file pointer in pieces of chunk bytes until a read returns zero bytes;
// chunk must stay at most 256, the size of buffer. With 13 bytes and chunk 5 the reads return 5,
// 5, 3 and then 0.
std::string ReadAll(HFILE handle, ULONG chunk = 64) {
  std::string contents;
  char buffer[256];
  for (;;) {
    ULONG read = 0;
    EXPECT_EQ(DosRead(handle, buffer, chunk, &read), APIRET(NO_ERROR));
    if (read == 0) return contents;
    contents.append(buffer, read);
  }
}

ULONG Write(HFILE handle, const std::string& text) {
  ULONG written = 0;
  EXPECT_EQ(DosWrite(handle, text.data(), ULONG(text.size()), &written), APIRET(NO_ERROR));
  return written;
}

ULONG Seek(HFILE handle, LONG offset, ULONG method) {
  // Starts at 0xFFFFFFFF so a call that fails without storing a position gives a value no test
  // expects.
  ULONG position = 0xFFFFFFFF;
  EXPECT_EQ(DosSetFilePtr(handle, offset, method, &position), APIRET(NO_ERROR));
  return position;
}

class FileIoTest : public ::testing::Test {
 protected:
  TemporaryDirectory directory_;
};

// --- Read, write, file pointer -----------------------------------------------------------------

TEST_F(FileIoTest, WrittenBytesReadBack) {
  // directory_ / name gives a path inside the fixture's temporary directory, the form every test
  // here passes both to the Dos calls and to the POSIX helpers.
  std::string path = directory_ / "DATA.BIN";
  HFILE handle = OpenOrFail(path, kCreateOrReplace, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
  // The length 13 is given explicitly because the literal holds a NUL byte that the plain C-string
  // constructor would stop at: 6 + 1 + 4 + 2 bytes.
  std::string data("binary\0data\r\n", 13);
  EXPECT_EQ(Write(handle, data), 13u);
  EXPECT_EQ(Seek(handle, 0, FILE_BEGIN), 0u);
  // Reading in 5-byte pieces checks that each read resumes where the previous one stopped, across
  // the embedded NUL and the CR LF.
  EXPECT_EQ(ReadAll(handle, 5), data);
  // At the end of the file a read returns no bytes and no error.
  char byte;
  // Preset to 99 so the check proves DosRead stored zero rather than leaving the variable alone.
  ULONG read = 99;
  EXPECT_EQ(DosRead(handle, &byte, 1, &read), APIRET(NO_ERROR));
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  // ReadFile reads by path through the host file system, confirming the bytes reached the file and
  // not just the handle.
  EXPECT_EQ(ReadFile(path), data);
}

TEST_F(FileIoTest, AccessModeOfTheHandleIsEnforced) {
  std::string path = directory_ / "DATA.TXT";
  WriteFile(path, "text");
  HFILE reader = OpenOrFail(path, kOpenExisting, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
  ULONG count = 99;
  // The refused write must also report zero bytes written, which is why count was preset to 99.
  EXPECT_EQ(DosWrite(reader, "x", 1, &count), APIRET(ERROR_ACCESS_DENIED));
  EXPECT_EQ(count, 0u);
  // Changing the size counts as writing and is refused on a read-only handle.
  EXPECT_EQ(DosSetFileSize(reader, 0), APIRET(ERROR_ACCESS_DENIED));
  HFILE writer = OpenOrFail(path, kOpenExisting, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE);
  char buffer[4];
  // Both handles are open on one file at the same time; OPEN_SHARE_DENYNONE on each is what lets
  // the second open succeed.
  EXPECT_EQ(DosRead(writer, buffer, sizeof buffer, &count), APIRET(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DosClose(reader), APIRET(NO_ERROR));
  EXPECT_EQ(DosClose(writer), APIRET(NO_ERROR));
  // None of the refused calls changed the contents.
  EXPECT_EQ(ReadFile(path), "text");
}

TEST_F(FileIoTest, ReplaceWithReadAccessTruncatesButDoesNotWrite) {
  std::string path = directory_ / "DATA.TXT";
  WriteFile(path, "old");
  HFILE handle =
      OpenOrFail(path, OPEN_ACTION_REPLACE_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
  ULONG count = 0;
  EXPECT_EQ(DosWrite(handle, "x", 1, &count), APIRET(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  // The replace action truncated "old" to zero bytes even though the handle itself can't write.
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(FileIoTest, FilePointerMovesByAllThreeMethods) {
  std::string path = directory_ / "SEEK.BIN";
  WriteFile(path, "0123456789");
  HFILE handle = OpenOrFail(path, kOpenExisting, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE);
  // The pointer moves to 4 from the start, then +2 to 6, -3 to 3, and finally to 10 - 1 = 9 from
  // the end of the 10-byte file.
  EXPECT_EQ(Seek(handle, 4, FILE_BEGIN), 4u);
  EXPECT_EQ(Seek(handle, 2, FILE_CURRENT), 6u);
  EXPECT_EQ(Seek(handle, -3, FILE_CURRENT), 3u);
  EXPECT_EQ(Seek(handle, -1, FILE_END), 9u);
  char byte = 0;
  ULONG read = 0;
  EXPECT_EQ(DosRead(handle, &byte, 1, &read), APIRET(NO_ERROR));
  // Reading the last byte leaves the pointer at 10, the end of the file.
  EXPECT_EQ(byte, '9');
  ULONG position = 77;
  // A target before the start fails with ERROR_NEGATIVE_SEEK: -1 from the start, and -11 from the
  // end of a 10-byte file, which is also -1.
  EXPECT_EQ(DosSetFilePtr(handle, -1, FILE_BEGIN, &position), APIRET(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(DosSetFilePtr(handle, -11, FILE_END, &position), APIRET(ERROR_NEGATIVE_SEEK));
  // Method 3 is none of FILE_BEGIN, FILE_CURRENT and FILE_END and is rejected as an invalid
  // function.
  EXPECT_EQ(DosSetFilePtr(handle, 0, 3, &position), APIRET(ERROR_INVALID_FUNCTION));
  // The pointer is still 10, where the read left it, so none of the three failed moves touched it.
  EXPECT_EQ(Seek(handle, 0, FILE_CURRENT), 10u) << "failed moves leave the pointer";
  // Writing past the end fills the gap with zeros.
  EXPECT_EQ(Seek(handle, 12, FILE_BEGIN), 12u);
  EXPECT_EQ(Write(handle, "E"), 1u);
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  // Writing "E" at offset 12 of a 10-byte file leaves offsets 10 and 11 as NUL bytes: 13 bytes in
  // all, hence the explicit length.
  EXPECT_EQ(ReadFile(path), std::string("0123456789\0\0E", 13));
}

// --- Size, flush, close ----------------------------------------------------------------------

TEST_F(FileIoTest, ReadsSeeTheFileAsItIsNow) {
  std::string path = directory_ / "GROWING.TXT";
  WriteFile(path, "abc");
  HFILE handle = OpenOrFail(path, kOpenExisting, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
  // The file is rewritten by path while the handle is open; the handle must not keep the size or
  // contents it saw at open time.
  WriteFile(path, "abcdefgh");  // longer than when it was opened
  EXPECT_EQ(ReadAll(handle, 200), "abcdefgh");
  // Shrinks the file to two bytes with POSIX truncate behind the handle; the pointer, at 8 after
  // the read, is moved back to 0 before reading again.
  ASSERT_EQ(truncate(path.c_str(), 2), 0);  // and shorter
  EXPECT_EQ(Seek(handle, 0, FILE_BEGIN), 0u);
  EXPECT_EQ(ReadAll(handle, 200), "ab");
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
}

TEST_F(FileIoTest, FilePointerFollowsReadsWritesAndMoves) {
  std::string path = directory_ / "POINTER.TXT";
  HFILE handle = OpenOrFail(path, kCreateOrReplace, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE);
  EXPECT_EQ(Write(handle, "hello world"), 11u);
  // Seeking to where the pointer already is must succeed and change nothing, so the next write
  // appends at 11 and the file becomes the 12 bytes "hello world!".
  EXPECT_EQ(Seek(handle, 11, FILE_BEGIN), 11u);  // where it already is
  EXPECT_EQ(Write(handle, "!"), 1u);
  EXPECT_EQ(Seek(handle, 6, FILE_BEGIN), 6u);
  char buffer[5];
  ULONG read = 0;
  EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &read), APIRET(NO_ERROR));
  // Reading 5 bytes from offset 6 gives "world" and advances the pointer to 11.
  EXPECT_EQ(std::string(buffer, read), "world");
  EXPECT_EQ(Seek(handle, 0, FILE_CURRENT), 11u);
  // The end is now 12, so -3 gives 9; "LD" then overwrites the "ld" at 9 and 10 without growing
  // the file.
  EXPECT_EQ(Seek(handle, -3, FILE_END), 9u);
  EXPECT_EQ(Write(handle, "LD"), 2u);
  EXPECT_EQ(Seek(handle, 0, FILE_BEGIN), 0u);
  EXPECT_EQ(ReadAll(handle), "hello worLD!");
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
}

TEST_F(FileIoTest, SetFileSizeExtendsWithZerosAndShrinks) {
  std::string path = directory_ / "SIZE.BIN";
  WriteFile(path, "abcdef");
  // OPEN_SHARE_DENYWRITE on this handle does not stop the test's own ReadFile calls, which only
  // read by path.
  HFILE handle = OpenOrFail(path, kOpenExisting, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
  EXPECT_EQ(Seek(handle, 2, FILE_BEGIN), 2u);
  // Growing from 6 to 9 bytes appends three NUL bytes while the pointer stays at 2.
  EXPECT_EQ(DosSetFileSize(handle, 9), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(path), std::string("abcdef\0\0\0", 9));
  EXPECT_EQ(Seek(handle, 0, FILE_CURRENT), 2u) << "the file pointer stays";
  // Sizes 3 and then 0 shrink the file with the handle still open, 0 leaving it empty.
  EXPECT_EQ(DosSetFileSize(handle, 3), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(path), "abc");
  EXPECT_EQ(DosSetFileSize(handle, 0), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
}

TEST_F(FileIoTest, ResetBufferFlushesOneOrAllHandles) {
  std::string path = directory_ / "FLUSH.TXT";
  HFILE handle = OpenOrFail(path, kCreateOrReplace, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
  EXPECT_EQ(Write(handle, "flushed"), 7u);
  // After the flush the host file must already hold the bytes, before any close.
  EXPECT_EQ(DosResetBuffer(handle), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(path), "flushed");
  // 0xFFFF is accepted as the handle that flushes every open handle, and HF_STDOUT shows that a
  // standard handle can be flushed as well.
  EXPECT_EQ(DosResetBuffer(0xFFFF), APIRET(NO_ERROR));
  EXPECT_EQ(DosResetBuffer(HF_STDOUT), APIRET(NO_ERROR));
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
}

TEST_F(FileIoTest, UnknownHandlesAreInvalid) {
  // A value the test never obtained from DosOpen; every handle-taking call must answer
  // ERROR_INVALID_HANDLE.
  const HFILE unknown = 4711;
  char buffer[4];
  ULONG count = 0;
  FILESTATUS3 status;
  EXPECT_EQ(DosRead(unknown, buffer, 4, &count), APIRET(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosWrite(unknown, buffer, 4, &count), APIRET(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosSetFilePtr(unknown, 0, FILE_BEGIN, &count), APIRET(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosSetFileSize(unknown, 0), APIRET(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosResetBuffer(unknown), APIRET(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosQueryFileInfo(unknown, FIL_STANDARD, &status, sizeof status),
            APIRET(ERROR_INVALID_HANDLE));
  // Closing an unknown handle fails like the other calls rather than being ignored.
  EXPECT_EQ(DosClose(unknown), APIRET(ERROR_INVALID_HANDLE));
}

TEST_F(FileIoTest, StandardHandlesAreOpenFromTheStart) {
  ULONG written = 0;
  // A zero-byte write to the standard error handle succeeds without any DosOpen in the test, so
  // the standard handles exist before the first open.
  EXPECT_EQ(DosWrite(HF_STDERR, "", 0, &written), APIRET(NO_ERROR));
  EXPECT_EQ(written, 0u);
  FILESTATUS3 status;
  EXPECT_EQ(DosQueryFileInfo(HF_STDERR, FIL_STANDARD, &status, sizeof status), APIRET(NO_ERROR));
  // Closing a standard handle is accepted and leaves it usable.
  EXPECT_EQ(DosClose(HF_STDERR), APIRET(NO_ERROR));
  // After the close, both querying and writing still succeed on the same handle value.
  EXPECT_EQ(DosQueryFileInfo(HF_STDERR, FIL_STANDARD, &status, sizeof status), APIRET(NO_ERROR));
  EXPECT_EQ(DosWrite(HF_STDERR, "", 0, &written), APIRET(NO_ERROR));
}

TEST_F(FileIoTest, QueryFileInfoDescribesTheOpenFile) {
  std::string path = directory_ / "INFO.TXT";
  HFILE handle = OpenOrFail(path, kCreateOrReplace, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
  // The size is queried through the still-open handle right after writing, so cbFile must already
  // count the 5 written bytes.
  EXPECT_EQ(Write(handle, "12345"), 5u);
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status), APIRET(NO_ERROR));
  EXPECT_EQ(status.cbFile, 5u);
  // cbFileAlloc only has to be at least the file size; allocation may round up.
  EXPECT_GE(status.cbFileAlloc, 5u);
  // The attribute is FILE_NORMAL, the value OpenOrFail passes to DosOpen for a new file.
  EXPECT_EQ(status.attrFile, ULONG(FILE_NORMAL));
  EXPECT_GE(status.fdateLastWrite.year, 45u) << "written after 2025";
  // A buffer one byte shorter than FILESTATUS3 is refused with ERROR_BUFFER_OVERFLOW.
  EXPECT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status - 1),
            APIRET(ERROR_BUFFER_OVERFLOW));
  // Level 2 is refused; FIL_STANDARD is the level these tests rely on.
  EXPECT_EQ(DosQueryFileInfo(handle, 2, &status, sizeof status), APIRET(ERROR_INVALID_LEVEL));
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
}

// --- Delete ------------------------------------------------------------------------------------

TEST_F(FileIoTest, DeleteRemovesAFileFoundWithoutRegardToCase) {
  WriteFile(directory_ / "Gone.Txt", "x");
  // The file was created as "Gone.Txt" but is deleted through "GONE.TXT", so the name lookup
  // ignores letter case.
  EXPECT_EQ(DosDelete((directory_ / "GONE.TXT").c_str()), APIRET(NO_ERROR));
  EXPECT_FALSE(Exists(directory_ / "Gone.Txt"));
}

TEST_F(FileIoTest, DeleteFailsAsOnOs2) {
  std::string readOnly = directory_ / "RO.TXT";
  WriteFile(readOnly, "x");
  // chmod 0444 removes write permission, which DosDelete treats like a read-only file.
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(mkdir((directory_ / "DIR").c_str(), 0755), 0);
  // A missing file in an existing directory is ERROR_FILE_NOT_FOUND, while a missing directory in
  // the path is ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(DosDelete((directory_ / "MISSING.TXT").c_str()), APIRET(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(DosDelete((directory_ / "NODIR/X.TXT").c_str()), APIRET(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(DosDelete(readOnly.c_str()), APIRET(ERROR_ACCESS_DENIED));
  // DosDelete refuses a directory with ERROR_ACCESS_DENIED, just as it refuses the read-only file.
  EXPECT_EQ(DosDelete((directory_ / "DIR").c_str()), APIRET(ERROR_ACCESS_DENIED));
  // Both refused targets must still exist.
  EXPECT_TRUE(Exists(readOnly));
  EXPECT_TRUE(Exists(directory_ / "DIR"));
}

TEST_F(FileIoTest, DeleteOfAFileOpenInThisProcessIsASharingViolation) {
  std::string path = directory_ / "OPEN.TXT";
  WriteFile(path, "x");
  HFILE handle = OpenOrFail(path, kOpenExisting, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
  // The open handle blocks deletion even though it was opened with OPEN_SHARE_DENYNONE; once it is
  // closed the same delete succeeds.
  EXPECT_EQ(DosDelete(path.c_str()), APIRET(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  EXPECT_EQ(DosDelete(path.c_str()), APIRET(NO_ERROR));
  EXPECT_FALSE(Exists(path));
}

// --- Move --------------------------------------------------------------------------------------

TEST_F(FileIoTest, MoveRenamesAndMovesBetweenDirectories) {
  WriteFile(directory_ / "OLD.TXT", "moved");
  ASSERT_EQ(mkdir((directory_ / "Sub").c_str(), 0755), 0);
  // The source is named in lower case, and the target directory "Sub" as "SUB" with a backslash
  // separator; all three must still resolve.
  EXPECT_EQ(DosMove((directory_ / "old.txt").c_str(), (directory_ / "SUB\\NEW.TXT").c_str()),
            APIRET(NO_ERROR));
  EXPECT_FALSE(Exists(directory_ / "OLD.TXT"));
  // The file now lives under the directory's real spelling "Sub".
  EXPECT_EQ(ReadFile(directory_ / "Sub/NEW.TXT"), "moved");
}

TEST_F(FileIoTest, MoveReplacesAnExistingTargetInOneStep) {
  WriteFile(directory_ / "REG.TMP", "new contents");
  WriteFile(directory_ / "REG.DAT", "old contents");
  // The target "reg.dat" matches the existing "REG.DAT" without regard to case; the move
  // overwrites it and keeps the existing spelling, so no second file named "reg.dat" appears.
  EXPECT_EQ(DosMove((directory_ / "REG.TMP").c_str(), (directory_ / "reg.dat").c_str()),
            APIRET(NO_ERROR));
  EXPECT_FALSE(Exists(directory_ / "REG.TMP"));
  EXPECT_FALSE(Exists(directory_ / "reg.dat")) << "the existing name is kept";
  EXPECT_EQ(ReadFile(directory_ / "REG.DAT"), "new contents");
}

TEST_F(FileIoTest, MoveChangesTheLetterCaseOfAName) {
  WriteFile(directory_ / "name.txt", "x");
  // A rename that changes only letter case is not treated as a move onto an existing target.
  EXPECT_EQ(DosMove((directory_ / "name.txt").c_str(), (directory_ / "NAME.TXT").c_str()),
            APIRET(NO_ERROR));
  EXPECT_TRUE(Exists(directory_ / "NAME.TXT"));
  EXPECT_FALSE(Exists(directory_ / "name.txt"));
}

TEST_F(FileIoTest, MoveRenamesADirectory) {
  ASSERT_EQ(mkdir((directory_ / "A").c_str(), 0755), 0);
  WriteFile(directory_ / "A/F", "f");
  // Renaming a directory carries its contents along, so A/F becomes B/F.
  EXPECT_EQ(DosMove((directory_ / "A").c_str(), (directory_ / "B").c_str()), APIRET(NO_ERROR));
  EXPECT_EQ(ReadFile(directory_ / "B/F"), "f");
}

TEST_F(FileIoTest, MoveFailsAsOnOs2) {
  WriteFile(directory_ / "SRC.TXT", "s");
  WriteFile(directory_ / "RO.TXT", "r");
  ASSERT_EQ(chmod((directory_ / "RO.TXT").c_str(), 0444), 0);
  ASSERT_EQ(mkdir((directory_ / "DIR").c_str(), 0755), 0);
  // Resolves both names inside the temporary directory so each case below reads as a pair of short
  // names.
  auto move = [&](const char* from, const char* to) {
    return DosMove((directory_ / from).c_str(), (directory_ / to).c_str());
  };
  EXPECT_EQ(move("MISSING.TXT", "X.TXT"), APIRET(ERROR_FILE_NOT_FOUND));
  // A missing directory on either side, source or target, gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(move("NODIR/MISSING.TXT", "X.TXT"), APIRET(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(move("SRC.TXT", "NODIR/X.TXT"), APIRET(ERROR_PATH_NOT_FOUND));
  // ERROR_ACCESS_DENIED covers moving onto a read-only file, moving onto a directory, and moving a
  // directory onto an existing file.
  EXPECT_EQ(move("SRC.TXT", "RO.TXT"), APIRET(ERROR_ACCESS_DENIED));
  EXPECT_EQ(move("SRC.TXT", "DIR"), APIRET(ERROR_ACCESS_DENIED));
  EXPECT_EQ(move("DIR", "SRC.TXT"), APIRET(ERROR_ACCESS_DENIED));
  // A wildcard character in the target name is ERROR_INVALID_NAME.
  EXPECT_EQ(move("SRC.TXT", "X*.TXT"), APIRET(ERROR_INVALID_NAME));
  HFILE handle =
      OpenOrFail(directory_ / "SRC.TXT", kOpenExisting, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
  // While SRC.TXT is open, it can neither be moved away nor be replaced by another file; both
  // attempts report ERROR_SHARING_VIOLATION.
  EXPECT_EQ(move("SRC.TXT", "X.TXT"), APIRET(ERROR_SHARING_VIOLATION));
  WriteFile(directory_ / "OTHER.TXT", "o");
  EXPECT_EQ(move("OTHER.TXT", "SRC.TXT"), APIRET(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  // Every refused move left both files with their original contents.
  EXPECT_EQ(ReadFile(directory_ / "SRC.TXT"), "s");
  EXPECT_EQ(ReadFile(directory_ / "RO.TXT"), "r");
}

// --- Directories -------------------------------------------------------------------------------

TEST_F(FileIoTest, CreateAndDeleteDirectories) {
  std::string path = directory_ / "NEWDIR";
  // DosCreateDir is called with no extended attributes (nullptr); stat then confirms a real
  // directory exists on the host.
  EXPECT_EQ(DosCreateDir(path.c_str(), nullptr), APIRET(NO_ERROR));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Creating "newdir" when "NEWDIR" exists is refused, so names collide without regard to case.
  EXPECT_EQ(DosCreateDir((directory_ / "newdir").c_str(), nullptr), APIRET(ERROR_ACCESS_DENIED));
  // Parent A is missing, so the nested create fails with ERROR_PATH_NOT_FOUND instead of creating
  // both levels.
  EXPECT_EQ(DosCreateDir((directory_ / "A/B").c_str(), nullptr), APIRET(ERROR_PATH_NOT_FOUND));
  WriteFile(path + "/F", "f");
  // A directory that still holds F cannot be removed; after unlink empties it, the same call
  // succeeds, again through a different spelling.
  EXPECT_EQ(DosDeleteDir((directory_ / "NewDir").c_str()), APIRET(ERROR_ACCESS_DENIED));
  ASSERT_EQ(unlink((path + "/F").c_str()), 0);
  EXPECT_EQ(DosDeleteDir((directory_ / "NewDir").c_str()), APIRET(NO_ERROR));
  EXPECT_FALSE(Exists(path));
  // A second delete finds nothing and reports ERROR_PATH_NOT_FOUND, and so does DosDeleteDir aimed
  // at a plain file.
  EXPECT_EQ(DosDeleteDir(path.c_str()), APIRET(ERROR_PATH_NOT_FOUND));
  WriteFile(directory_ / "FILE", "f");
  EXPECT_EQ(DosDeleteDir((directory_ / "FILE").c_str()), APIRET(ERROR_PATH_NOT_FOUND));
  // Creating a directory where a file of that name exists is refused with ERROR_ACCESS_DENIED.
  EXPECT_EQ(DosCreateDir((directory_ / "FILE").c_str(), nullptr), APIRET(ERROR_ACCESS_DENIED));
}

TEST_F(FileIoTest, TheCurrentDirectoryCannotBeDeleted) {
  ASSERT_EQ(mkdir((directory_ / "HERE").c_str(), 0755), 0);
  // Makes HERE the process's working directory while working is in scope; ok() is checked because
  // the test means nothing if the change failed.
  ScopedWorkingDirectory working(directory_ / "HERE");
  ASSERT_TRUE(working.ok());
  // The delete names HERE by its full path, so the refusal comes from it being the current
  // directory, not from a relative name.
  EXPECT_EQ(DosDeleteDir((directory_ / "HERE").c_str()), APIRET(ERROR_CURRENT_DIRECTORY));
  EXPECT_TRUE(Exists(directory_ / "HERE"));
}

}  // namespace
