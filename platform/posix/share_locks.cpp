#include "share_locks.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "os2/doscalls.h"

namespace os2files {
namespace {

// One byte per fact, held as a shared lock by every handle for which it is true.
constexpr off_t kShareBase = INT64_MAX - 64;
constexpr off_t kReads = kShareBase;
constexpr off_t kWrites = kShareBase + 1;
constexpr off_t kDeniesRead = kShareBase + 2;
constexpr off_t kDeniesWrite = kShareBase + 3;

bool DeniesRead(ULONG share) {
  return share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYREAD;
}
bool DeniesWrite(ULONG share) {
  return share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYWRITE;
}

bool HoldByte(int descriptor, off_t offset) {
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  int result;
  do {
    result = fcntl(descriptor, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// True when an open file description other than descriptor's holds the byte.
bool HeldElsewhere(int descriptor, off_t offset) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  return fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A descriptor that may hold read locks on the file of descriptor: itself when it reads, else a
// new read-only one of the same file (-1 when the file may not be read).
int ReadableDescriptor(int descriptor, bool* own) {
  int flags = fcntl(descriptor, F_GETFL);
  *own = flags >= 0 && (flags & O_ACCMODE) != O_WRONLY;
  if (*own) return descriptor;
  std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  return open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

}  // namespace

ShareLock& ShareLock::operator=(ShareLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

ShareLock::~ShareLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

APIRET ShareLock::Take(int descriptor, ULONG access, ULONG share, ShareLock* lock) {
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return NO_ERROR;
  bool own = false;
  int holder = ReadableDescriptor(descriptor, &own);
  // A file this process may only write keeps its share mode inside the process.
  if (holder < 0) return NO_ERROR;
  ShareLock taken;
  if (!own) taken.descriptor_ = holder;
  bool reads = access != OPEN_ACCESS_WRITEONLY;
  bool writes = access != OPEN_ACCESS_READONLY;
  bool held = (!reads || HoldByte(holder, kReads)) && (!writes || HoldByte(holder, kWrites)) &&
              (!DeniesRead(share) || HoldByte(holder, kDeniesRead)) &&
              (!DeniesWrite(share) || HoldByte(holder, kDeniesWrite));
  // A file system without locks keeps share modes inside the process.
  if (!held) return NO_ERROR;
  if ((reads && HeldElsewhere(holder, kDeniesRead)) ||
      (writes && HeldElsewhere(holder, kDeniesWrite)) ||
      (DeniesRead(share) && HeldElsewhere(holder, kReads)) ||
      (DeniesWrite(share) && HeldElsewhere(holder, kWrites))) {
    // The caller closes descriptor, which drops what it announced.
    return ERROR_SHARING_VIOLATION;
  }
  *lock = std::move(taken);
  return NO_ERROR;
}

}  // namespace os2files
