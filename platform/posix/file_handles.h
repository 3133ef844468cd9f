// The process's file handles: what each handle knows of its file, and the table that numbers
// them and keeps share modes within the process.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "os2/doscalls.h"
#include "share_locks.h"
#include "unique_descriptor.h"

namespace os2files {

struct OpenFile {
  // A standard handle: the descriptor stays open, takes part in no share check, and is asked
  // what it is on each read.
  explicit OpenFile(int standardDescriptor);
  // A file this layer opened, described by info (fstat of the descriptor).
  OpenFile(UniqueDescriptor owned, const struct stat& info, ULONG accessMode, ULONG shareMode,
           ShareLock lock);
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool MayRead() const { return access != OPEN_ACCESS_WRITEONLY; }
  bool MayWrite() const { return access != OPEN_ACCESS_READONLY; }
  bool IsFile(dev_t fileDevice, ino_t fileInode) const {
    return device == fileDevice && inode == fileInode;
  }

  UniqueDescriptor owned;
  int descriptor;
  ULONG access;
  ULONG share;
  bool shared;  // takes part in share checks
  dev_t device = 0;
  ino_t inode = 0;
  // Known at open: spares DosRead and DosQueryHType an fstat each.
  std::optional<bool> regular;
  // The size when opened: a read that stops short there has met the end, which spares the
  // read that would only say so.
  off_t sizeWhenOpened = 0;
  // The file pointer of a regular file, -1 where not kept: a move to where it already is
  // needs no host call.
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

 private:
  // Whether a handle held and a new open for access with share mode share exclude each other
  // when they are on the same file.
  static bool Clash(const OpenFile& held, ULONG access, ULONG share);
  // Whether a handle on (device, inode) clashes with a new open; the caller holds guard_.
  bool AnyClash(dev_t device, ino_t inode, ULONG access, ULONG share) const;

  std::mutex guard_;
  // Indexed by handle; a closed handle leaves an empty place.
  std::vector<std::shared_ptr<OpenFile>> files_;
};

HandleTable& Handles();

}  // namespace os2files
