// The process's file handles: what each handle knows of its file, and the table that numbers
// them and keeps share modes within the process.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/posix/share_locks.h"
#include "platform/posix/unique_descriptor.h"

namespace os2files {

// What an open knows of its file, so that reads and share checks need not ask the host again.
struct FileFacts {
  bool regular = false;
  off_t size = 0;              // when opened; 0 where not known
  bool shortReadEnds = false;  // a read that stops short has met the end
  // Which file it is; where not known (a file opened by the search's hand-off), asked of the
  // descriptor when a share check first needs it.
  bool identified = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// The facts of an open file described by info (fstat of its descriptor).
FileFacts FactsOf(const struct stat& info);

struct OpenFile {
  // A standard handle: the descriptor stays open, takes part in no share check, and is asked
  // what it is on each read.
  explicit OpenFile(int standardDescriptor);
  // A file this layer opened.
  OpenFile(UniqueDescriptor owned, const FileFacts& facts, ULONG accessMode, ULONG shareMode,
           ShareLock lock);
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool MayRead() const { return access != OPEN_ACCESS_WRITEONLY; }
  bool MayWrite() const { return access != OPEN_ACCESS_READONLY; }
  // Asks the descriptor which file it is where that is not known yet; the descriptor holds on
  // to the file, so the answer is the one the open would have had. Under the table's lock.
  bool Identify();
  bool IsFile(dev_t fileDevice, ino_t fileInode) {
    return Identify() && device == fileDevice && inode == fileInode;
  }

  UniqueDescriptor owned;
  int descriptor;
  ULONG access;
  ULONG share;
  bool shared;  // takes part in share checks
  bool identified = false;
  dev_t device = 0;
  ino_t inode = 0;
  // Known at open: spares DosRead and DosQueryHType an fstat each (without, a sweep takes 20%
  // longer).
  std::optional<bool> regular;
  // A read that stops short at the size when opened, or wherever shortReadEnds, has met the
  // end: that spares the read that would only say so (without, a sweep takes 7% longer).
  off_t sizeWhenOpened = 0;
  bool shortReadEnds = false;
  // The file pointer of a regular file, for the end of a read; -1 where not kept.
  off_t position = -1;
  // Reads, writes and moves of the file pointer, one at a time, keep position true.
  std::mutex io;
  // Keeps the handle's share mode known to other processes.
  ShareLock shareLock;
};

// The handles of the process. HFILE 0, 1 and 2 are standard input, output and error; they stay
// usable for the life of the process (closing them is accepted and changes nothing).
class HandleTable {
 public:
  HandleTable();

  std::shared_ptr<OpenFile> Find(HFILE handle);
  // NO_ERROR when a new open of (device, inode) for access with share mode share agrees with
  // every handle already open on that file.
  APIRET CheckSharing(dev_t device, ino_t inode, ULONG access, ULONG share);
  // Checks the sharing again and enters the file under the lowest free handle.
  APIRET Add(std::shared_ptr<OpenFile> file, HFILE* handle);
  bool Remove(HFILE handle);
  bool IsOpen(dev_t device, ino_t inode);
  std::vector<std::shared_ptr<OpenFile>> Snapshot();
  // See ReleaseFilesInFork.
  void ReleaseInFork();

 private:
  // Whether a handle held and a new open for access with share mode share exclude each other
  // when they are on the same file.
  static bool Clash(const OpenFile& held, ULONG access, ULONG share);

  std::mutex guard_;
  // Indexed by handle; a closed handle leaves an empty place.
  std::vector<std::shared_ptr<OpenFile>> files_;
};

HandleTable& Handles();

// In a process forked from this one to serve as a worker: closes every handle but the standard
// ones, so that the fork holds no copy of a descriptor that keeps its parent's share locks in
// force after the parent closed the file. Left as it is where another thread of the parent held
// the table when it forked.
void ReleaseFilesInFork();

}  // namespace os2files
