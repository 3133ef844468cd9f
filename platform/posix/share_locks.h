// Share modes that hold between processes, as they do on OS/2: every handle announces what it
// reads, writes and denies as locks of its open file description on bytes far past any real
// file's end, where they never meet the locks of file contents.
#pragma once

#include "platform/os2/os2def.h"
#include "platform/posix/unique_descriptor.h"

namespace os2files {

class ShareLock {
 public:
  // Announces access and share mode on the regular file of descriptor (readable: opened for
  // reading), then refuses with ERROR_SHARING_VIOLATION when a handle of another process excludes
  // this one. The announcement goes before the check, so two opens racing each other cannot both
  // pass. A handle that only reads and denies nothing is not announced (it is still refused
  // where reading is denied), so another program that denies reading does not see it. The locks
  // are released when the file's descriptors are closed (and the lock with them).
  static APIRET Take(int descriptor, bool readable, ULONG access, ULONG share, ShareLock* lock);

 private:
  // A read-only descriptor of the file, kept where the handle's own cannot hold read locks.
  UniqueDescriptor holder_;
};

}  // namespace os2files
