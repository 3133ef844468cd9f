// A full disk or a file-size limit is an error result, never the end of the process: writes to
// /dev/full and past RLIMIT_FSIZE give ERROR_DISK_FULL or the count that could be written.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "tests/platform/files/test_support.h"

namespace {

using quorvex_test::TemporaryDirectory;

TEST(DiskFullTest, WriteToAFullDeviceIsDiskFull) {
  quorvex_test::ScopedEnvironment map("OS2_DRIVES", nullptr);  // C: is the host root
  for (const char* name : {"/dev/full", "C:\\DEV\\FULL"}) {
    HFILE handle = 0;
    ULONG action = 0;
    ASSERT_EQ(DosOpen(name, &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr),
              APIRET(NO_ERROR))
        << name;
    EXPECT_EQ(action, ULONG(FILE_EXISTED));
    ULONG written = 99;
    EXPECT_EQ(DosWrite(handle, "data", 4, &written), APIRET(ERROR_DISK_FULL));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(DosResetBuffer(handle), APIRET(NO_ERROR));
    EXPECT_EQ(DosClose(handle), APIRET(NO_ERROR));
  }
}

TEST(DiskFullTest, TheLayerIgnoresTheFileSizeSignal) {
  struct sigaction current = {};
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_IGN);
}

// The checks of the child process; returns 0 or the number of the first check that failed.
int WritePastTheFileSizeLimit(const std::string& path) {
  struct rlimit limit = {1000, 1000};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
  HFILE handle = 0;
  ULONG action = 0;
  if (DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW,
              OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE, nullptr) != NO_ERROR) {
    return 2;
  }
  std::string block(600, 'x');
  ULONG written = 0;
  if (DosWrite(handle, block.data(), 600, &written) != NO_ERROR || written != 600) return 3;
  // Only part of the second block fits: the count tells how much.
  if (DosWrite(handle, block.data(), 600, &written) != NO_ERROR || written != 400) return 4;
  // Nothing more fits.
  if (DosWrite(handle, block.data(), 10, &written) != ERROR_DISK_FULL || written != 0) return 5;
  if (DosSetFileSize(handle, 5000) != ERROR_DISK_FULL) return 6;
  FILESTATUS3 status;
  if (DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status) != NO_ERROR ||
      status.cbFile != 1000) {
    return 7;
  }
  // A created file larger than the limit fails whole and is not left behind.
  HFILE big = 0;
  if (DosOpen((path + ".BIG").c_str(), &big, &action, 4096, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW,
              OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE, nullptr) != ERROR_DISK_FULL) {
    return 8;
  }
  if (access((path + ".BIG").c_str(), F_OK) == 0) return 9;
  if (DosClose(handle) != NO_ERROR) return 10;
  return 0;
}

TEST(DiskFullTest, AFileSizeLimitNeverEndsTheProcess) {
  TemporaryDirectory directory;
  std::string path = directory / "LIMITED.DAT";
  fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(WritePastTheFileSizeLimit(path));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed";
  EXPECT_EQ(quorvex_test::ReadFile(path), std::string(1000, 'x'));
}

}  // namespace
