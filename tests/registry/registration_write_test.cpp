// A failed write must leave the previous registration file as it was and nothing beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"
#include "registry/registration_file.h"
#include "tests/registry/record_fixtures.h"
#include "tests/registry/registration_bytes.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using namespace registration_bytes;
using record_fixtures::MakeRecord;
using testing_support::TempDir;

// Records are tagged 0 to count-1, exactly as ManyRecords builds them, so FileBytes of these is
// what a successful write of ManyRecords(count) leaves on disk.
std::vector<Record> FullRecords(int count) {
  std::vector<Record> records;
  for (int index = 0; index < count; ++index) records.push_back(FullRecord(std::to_string(index)));
  return records;
}

PluginList ManyRecords(int count) {
  PluginList list;
  for (const Record& record : FullRecords(count)) list.push_back(MakeRecord(record));
  return list;
}

// Names are sorted so that a whole directory can be compared against one expected vector; any
// temporary file left behind changes the result.
std::vector<std::string> FileNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RegistrationWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from this one-record file, so any change to it shows as a difference from
    // previous.
    previous = FileBytes({}, {FullRecord("OLD")});
    directory.Write("QUORVEX.REG", previous);
  }
  std::string Path() const { return directory.File("QUORVEX.REG"); }

  TempDir directory;
  std::string previous;
};

// The file system refuses to let the file grow past a limit, as a full disk would.
TEST_F(RegistrationWriteTest, AFullDiskKeepsThePreviousFile) {
  // The limits fall below the header, below the first 10240-byte buffer, and a little past three
  // buffers; 0 stands for a limit computed from the complete file.
  struct Case {
    const char* name;
    rlim_t limit;
    int records;
  } cases[] = {
      {"no room for the header", 40, 1},
      {"no room for the first buffer", 4096, 200},
      {"room for some buffers only", 3 * 10240 + 100, 500},
      {"room for all but the last bytes", 0, 300},  // limit: the file's size less one
  };
  for (const Case& c : cases) {
    // For the last case, the limit is the complete file's size less one, so only its final byte is
    // refused.
    rlim_t limit = c.limit != 0 ? c.limit : FileBytes({}, FullRecords(c.records)).size() - 1;
    // The size limit applies to one process, so each case runs in a child. Going past it raises
    // SIGXFSZ, whose default action ends the process, and the parent requires a normal exit
    // instead.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      struct rlimit size = {limit, limit};
      bool refused =
          setrlimit(RLIMIT_FSIZE, &size) == 0 && !WriteRegistration(Path(), ManyRecords(c.records));
      // The child exits with 0 only if setrlimit succeeded and the write reported failure; _exit
      // skips the exit handlers of this forked copy of the test process.
      _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": the write ended the process";
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << ": the write did not fail";
    // A failed write must leave both the old contents and the directory as they were, with no
    // temporary file left over.
    EXPECT_EQ(directory.Read("QUORVEX.REG"), previous) << c.name;
    EXPECT_EQ(FileNames(directory.Path()), std::vector<std::string>{"QUORVEX.REG"}) << c.name;
  }
}

TEST_F(RegistrationWriteTest, ATargetThatCannotBeReplacedIsKept) {
  // Read-only: OS/2 does not replace it.
  chmod(Path().c_str(), 0444);
  // The write fails, and the old file stays unchanged with nothing beside it.
  EXPECT_FALSE(WriteRegistration(Path(), ManyRecords(2)));
  EXPECT_EQ(directory.Read("QUORVEX.REG"), previous);
  EXPECT_EQ(FileNames(directory.Path()), std::vector<std::string>{"QUORVEX.REG"});
  chmod(Path().c_str(), 0644);

  // A directory in its place.
  std::filesystem::create_directory(directory.File("DIR.REG"));
  // A directory at the target path is refused and left in place, with nothing created beside it.
  EXPECT_FALSE(WriteRegistration(directory.File("DIR.REG"), ManyRecords(2)));
  EXPECT_TRUE(std::filesystem::is_directory(directory.File("DIR.REG")));
  EXPECT_EQ(FileNames(directory.Path()), (std::vector<std::string>{"DIR.REG", "QUORVEX.REG"}));
}

TEST_F(RegistrationWriteTest, NoFileIsCreatedWhereThereIsNoDirectory) {
  // A missing parent directory or an empty path fails without creating anything in the existing
  // directory.
  EXPECT_FALSE(WriteRegistration(directory.File("MISSING/QUORVEX.REG"), ManyRecords(1)));
  EXPECT_FALSE(WriteRegistration("", ManyRecords(1)));
  EXPECT_EQ(FileNames(directory.Path()), std::vector<std::string>{"QUORVEX.REG"});
}

// Writers that died left their temporary files: begun, empty, or complete but never moved.
TEST_F(RegistrationWriteTest, LeftoverTemporaryFilesGoWithTheNextWrite) {
  // Half of a three-record file stands for a write that was cut off; together with an empty file
  // and a complete one under a lower-case name, these leftovers all share the target's base name
  // and a "$" extension.
  std::string begun = FileBytes({}, FullRecords(3));
  begun.resize(begun.size() / 2);
  directory.Write("QUORVEX.$$$", begun);  // the name older versions used
  directory.Write("QUORVEX.$00", "");
  directory.Write("quorvex.$7z", FileBytes({}, FullRecords(1)));
  ASSERT_TRUE(WriteRegistration(Path(), ManyRecords(2)));
  EXPECT_EQ(FileNames(directory.Path()), std::vector<std::string>{"QUORVEX.REG"});
  EXPECT_EQ(directory.Read("QUORVEX.REG"), FileBytes({}, {FullRecord("0"), FullRecord("1")}));
}

// A temporary file that a live writer in another program holds is its own, not a dead one's.
TEST_F(RegistrationWriteTest, ALiveWritersTemporaryFileStays) {
  // The first 100 bytes of a file, standing for a write still in progress in another program.
  std::string begun = FileBytes({}, FullRecords(1)).substr(0, 100);
  directory.Write("QUORVEX.$05", begun);
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t writer = fork();
  ASSERT_NE(writer, -1);
  if (writer == 0) {
    close(ready[0]);
    close(release[1]);
    HFILE file = 0;
    ULONG action = 0;
    // The child holds the file open with reading and writing denied to others; it reports 'y' or
    // 'n' through ready and then blocks on release.
    char held = DosOpen(directory.File("QUORVEX.$05").c_str(), &file, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                        OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, nullptr) == NO_ERROR
                    ? 'y'
                    : 'n';
    (void)!write(ready[1], &held, 1);
    (void)!read(release[0], &held, 1);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char held = 'n';
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  // The write succeeds while the file is held, and the held file's contents stay as they were.
  EXPECT_TRUE(WriteRegistration(Path(), ManyRecords(1)));
  EXPECT_EQ(directory.Read("QUORVEX.$05"), begun);
  // Closing the last write end of release gives the child end-of-file, so its read returns and it
  // exits, dropping its handle.
  close(release[1]);
  waitpid(writer, nullptr, 0);
  EXPECT_TRUE(WriteRegistration(Path(), ManyRecords(1)));
  EXPECT_EQ(FileNames(directory.Path()), std::vector<std::string>{"QUORVEX.REG"})
      << "once that writer is gone, its file goes with the next write";
}

// Files a writer did not make are neither overwritten nor removed, whatever their names.
TEST_F(RegistrationWriteTest, AUsersOwnFilesBesideItStay) {
  // These share the base name, and two of them also share the "$" names of the leftovers above,
  // but they hold other contents; the write must keep every one of them, and the count shows it
  // added only its own file.
  const std::vector<std::string> own = {"QUORVEX.$$$", "QUORVEX.$00", "QUORVEX.$01", "QUORVEX.BAK",
                                        "QUORVEX.LK$"};
  for (const std::string& name : own) directory.Write(name, "the user's own " + name);
  ASSERT_TRUE(WriteRegistration(Path(), ManyRecords(1)));
  EXPECT_EQ(directory.Read("QUORVEX.REG"), FileBytes({}, {FullRecord("0")}));
  for (const std::string& name : own) {
    SCOPED_TRACE(name);
    EXPECT_EQ(directory.Read(name), "the user's own " + name);
  }
  EXPECT_EQ(FileNames(directory.Path()).size(), own.size() + 1);
}

// Replaced where the link points, so the link and the other files of its directory stay.
TEST_F(RegistrationWriteTest, ALinkedFileIsReplacedAtItsTarget) {
  TempDir elsewhere;
  elsewhere.Write("REAL.REG", previous);
  std::filesystem::remove(Path());
  // The target is a symlink into another directory, so the write must replace REAL.REG there, keep
  // the link, and leave no temporary file in either directory.
  std::filesystem::create_symlink(elsewhere.File("REAL.REG"), Path());
  ASSERT_TRUE(WriteRegistration(Path(), ManyRecords(1)));
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_EQ(elsewhere.Read("REAL.REG"), FileBytes({}, {FullRecord("0")}));
  EXPECT_EQ(FileNames(elsewhere.Path()), std::vector<std::string>{"REAL.REG"});
  EXPECT_EQ(FileNames(directory.Path()), std::vector<std::string>{"QUORVEX.REG"});

  // A link to a file that is not there yet makes it.
  std::filesystem::remove(elsewhere.File("REAL.REG"));
  // The link now dangles, and the write creates REAL.REG at the link's target while the link stays
  // a link.
  ASSERT_TRUE(WriteRegistration(Path(), ManyRecords(2)));
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_EQ(elsewhere.Read("REAL.REG"), FileBytes({}, {FullRecord("0"), FullRecord("1")}));
}

TEST_F(RegistrationWriteTest, TheTemporaryNameNeverIsTheTarget) {
  // Targets with no extension, with a "$$$" extension, or with two dots must still be written
  // under their own names, and no temporary file may be left once the target is removed.
  for (const char* name : {"REGISTRY", "NAME.$$$", "A.B.REG"}) {
    ASSERT_TRUE(WriteRegistration(directory.File(name), ManyRecords(1))) << name;
    EXPECT_EQ(directory.Read(name), FileBytes({}, {FullRecord("0")})) << name;
    std::filesystem::remove(directory.File(name));
    EXPECT_EQ(FileNames(directory.Path()), std::vector<std::string>{"QUORVEX.REG"}) << name;
  }
}

}  // namespace
}  // namespace quorvex
