#include "platform/posix/share_locks.h"

#include <errno.h>
#include <fcntl.h>

#include <cstdint>
#include <string>

#include "platform/os2/doscalls.h"

namespace os2files {
namespace {

// One byte per fact, held as a shared lock by every handle for which it is true.
constexpr off_t kShareBase = INT64_MAX - 64;
constexpr unsigned kReads = 1u << 0;
constexpr unsigned kWrites = 1u << 1;
constexpr unsigned kDeniesRead = 1u << 2;
constexpr unsigned kDeniesWrite = 1u << 3;
constexpr unsigned kFactCount = 4;

// Holds (F_OFD_SETLK with F_RDLCK) or asks about (F_OFD_GETLK with F_WRLCK) the bytes of facts,
// one host call per run of neighbouring bytes. Asking is true when another open file description
// holds any of them.
bool OnFacts(int descriptor, unsigned facts, bool hold) {
  for (unsigned first = 0; first < kFactCount;) {
    if ((facts & (1u << first)) == 0) {
      ++first;
      continue;
    }
    unsigned end = first;
    while (end < kFactCount && (facts & (1u << end)) != 0) ++end;
    struct flock lock = {};
    lock.l_type = hold ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kShareBase + off_t(first);
    lock.l_len = off_t(end - first);
    int result;
    do {
      result = fcntl(descriptor, hold ? F_OFD_SETLK : F_OFD_GETLK, &lock);
    } while (result != 0 && errno == EINTR);
    if (hold && result != 0) return false;
    if (!hold && result == 0 && lock.l_type != F_UNLCK) return true;
    first = end;
  }
  return hold;
}

}  // namespace

APIRET ShareLock::Take(int descriptor, bool readable, ULONG access, ULONG share, ShareLock* lock) {
  ShareLock taken;
  int holder = descriptor;
  if (!readable) {
    std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    taken.holder_ = UniqueDescriptor(open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    // A file this process may only write keeps its share mode inside the process.
    if (!taken.holder_.IsOpen()) return NO_ERROR;
    holder = taken.holder_.Get();
  }
  bool deniesRead = share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYREAD;
  bool deniesWrite = share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYWRITE;
  unsigned facts = (access != OPEN_ACCESS_WRITEONLY ? kReads : 0) |
                   (access != OPEN_ACCESS_READONLY ? kWrites : 0) | (deniesRead ? kDeniesRead : 0) |
                   (deniesWrite ? kDeniesWrite : 0);
  // What another handle must not hold for this one to open: the denial of what this one does,
  // and what this one denies.
  unsigned clashes = ((facts & kReads) ? kDeniesRead : 0) | ((facts & kWrites) ? kDeniesWrite : 0) |
                     (deniesRead ? kReads : 0) | (deniesWrite ? kWrites : 0);
  // A handle that only reads and denies nothing is not announced: a directory scan opens
  // thousands of files so, and one host call each instead of two (with two, a sweep takes 20%
  // longer). Only an open of another program that denies reading misses such a reader.
  if (facts == kReads) facts = 0;
  // A file system without locks keeps share modes inside the process.
  if (!OnFacts(holder, facts, true)) return NO_ERROR;
  // The caller closes descriptor on a refusal, which drops what it announced.
  if (OnFacts(holder, clashes, false)) return ERROR_SHARING_VIOLATION;
  *lock = std::move(taken);
  return NO_ERROR;
}

}  // namespace os2files
