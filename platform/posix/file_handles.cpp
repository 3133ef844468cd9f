/*
 * Numbers the process's handles and enforces share modes between the handles of this process. An
 * open goes through CheckSharing and then Add, which checks again under the table's lock before
 * filling the lowest free place from 3 up. The three standard places are made by the constructor
 * and are never emptied. Find and Snapshot hand out shared pointers, so an OpenFile outlives
 * Remove until its last user lets go. Lookups and changes of the table take guard_.
 */
#include "platform/posix/file_handles.h"

#include <utility>

#include "platform/posix/files.h"

namespace os2files {
namespace {

// Places below this hold the standard handles: the constructor builds them, Remove and
// ReleaseInFork keep them, and Add never hands them out.
constexpr HFILE kFirstFileHandle = 3;

// Whether a handle opened with share mode `share` denies another open for `access`.
bool Denies(ULONG share, ULONG access) {
  // Every access other than write-only reads and every access other than read-only writes, so
  // read-write counts as both. Example: a held handle with OPEN_SHARE_DENYWRITE meets a new
  // read-only open: reads is true and writes is false, so the result is false and the open is
  // allowed.
  bool reads = access != OPEN_ACCESS_WRITEONLY;
  bool writes = access != OPEN_ACCESS_READONLY;
  switch (share) {
    case OPEN_SHARE_DENYREADWRITE:
      return true;
    case OPEN_SHARE_DENYWRITE:
      return writes;
    case OPEN_SHARE_DENYREAD:
      return reads;
    // OPEN_SHARE_DENYNONE, and any share value not listed, denies nothing.
    default:
      return false;
  }
}

}  // namespace

// shared is false, so Clash never matches a standard handle. identified stays false and regular
// stays empty, so DosRead and DosQueryHType call fstat on every use.
OpenFile::OpenFile(int standardDescriptor)
    : descriptor(standardDescriptor),
      access(OPEN_ACCESS_READWRITE),
      share(OPEN_SHARE_DENYNONE),
      shared(false) {}

// shortReadEnds keeps its default of false here.
FileFacts FactsOf(const struct stat& info) {
  FileFacts facts;
  facts.regular = S_ISREG(info.st_mode);
  facts.size = info.st_size;
  facts.identified = true;
  facts.device = info.st_dev;
  facts.inode = info.st_ino;
  return facts;
}

// descriptor is read from owned after owned has been moved in; this works because owned is
// declared before descriptor. position starts at 0 for a regular file, because a fresh open stands
// at the start. For anything else it is -1, so reads and seeks do not keep it.
OpenFile::OpenFile(UniqueDescriptor ownedDescriptor, const FileFacts& facts, ULONG accessMode,
                   ULONG shareMode, ShareLock lock)
    : owned(std::move(ownedDescriptor)),
      descriptor(owned.Get()),
      access(accessMode),
      share(shareMode),
      shared(true),
      identified(facts.identified),
      device(facts.device),
      inode(facts.inode),
      regular(facts.regular),
      sizeWhenOpened(facts.size),
      shortReadEnds(facts.shortReadEnds),
      position(facts.regular ? 0 : -1),
      shareLock(std::move(lock)) {}

// Runs with the table's lock held, from Add and through IsFile, so only one thread at a time
// writes identified, device and inode. When fstat fails the handle stays unidentified, and IsFile
// treats it as a different file.
bool OpenFile::Identify() {
  if (identified) return true;
  struct stat info;
  if (fstat(descriptor, &info) != 0) return false;
  device = info.st_dev;
  inode = info.st_ino;
  identified = true;
  return true;
}

HandleTable::HandleTable() {
  for (HFILE handle = 0; handle < kFirstFileHandle; ++handle) {
    files_.push_back(std::make_shared<OpenFile>(int(handle)));
  }
}

// A handle past the end, or one whose place is empty, gives nullptr; callers turn that into
// ERROR_INVALID_HANDLE.
std::shared_ptr<OpenFile> HandleTable::Find(HFILE handle) {
  std::lock_guard lock(guard_);
  return handle < files_.size() ? files_[handle] : nullptr;
}

// Clash is tested before IsFile, so a handle of unknown identity is passed to fstat only when the
// two modes would exclude each other.
APIRET HandleTable::CheckSharing(dev_t device, ino_t inode, ULONG access, ULONG share) {
  std::lock_guard lock(guard_);
  for (const std::shared_ptr<OpenFile>& held : files_) {
    if (held != nullptr && Clash(*held, access, share) && held->IsFile(device, inode)) {
      return ERROR_SHARING_VIOLATION;
    }
  }
  return NO_ERROR;
}

APIRET HandleTable::Add(std::shared_ptr<OpenFile> file, HFILE* handle) {
  std::lock_guard lock(guard_);
  for (const std::shared_ptr<OpenFile>& held : files_) {
    // Which file each handle is on matters only where their modes clash.
    if (held != nullptr && Clash(*held, file->access, file->share) && file->Identify() &&
        held->IsFile(file->device, file->inode)) {
      return ERROR_SHARING_VIOLATION;
    }
  }
  // Takes the lowest empty place from kFirstFileHandle up. Example: with places 3 and 5 filled and
  // 4 empty, the file gets handle 4.
  size_t next = kFirstFileHandle;
  while (next < files_.size() && files_[next] != nullptr) ++next;
  // Keeps next below 0xFFFFFFFF, so HFILE(next) never wraps.
  if (next >= 0xFFFFFFFFu) return ERROR_TOO_MANY_OPEN_FILES;
  // The vector grows only when no gap was found.
  if (next == files_.size()) files_.emplace_back();
  files_[next] = std::move(file);
  *handle = HFILE(next);
  return NO_ERROR;
}

bool HandleTable::Remove(HFILE handle) {
  std::shared_ptr<OpenFile> removed;  // closed after the lock is let go
  std::lock_guard lock(guard_);
  if (handle >= files_.size() || files_[handle] == nullptr) return false;
  // Reports success but leaves the place filled, so HFILE 0 to 2 keep their descriptors.
  if (handle < kFirstFileHandle) return true;
  // lock is declared after removed, so it is destroyed first. The OpenFile, and with it the
  // descriptor unless another holder still has it, therefore goes outside guard_.
  removed = std::move(files_[handle]);
  while (files_.size() > kFirstFileHandle && files_.back() == nullptr) files_.pop_back();
  return true;
}

// Only shared handles count, so the standard handles never make a file look open.
bool HandleTable::IsOpen(dev_t device, ino_t inode) {
  std::lock_guard lock(guard_);
  for (const std::shared_ptr<OpenFile>& file : files_) {
    if (file != nullptr && file->shared && file->IsFile(device, inode)) return true;
  }
  return false;
}

// Copies the pointers under the lock, so callers such as DosResetBuffer can work on every open
// file without holding guard_.
std::vector<std::shared_ptr<OpenFile>> HandleTable::Snapshot() {
  std::lock_guard lock(guard_);
  std::vector<std::shared_ptr<OpenFile>> open;
  for (const std::shared_ptr<OpenFile>& file : files_) {
    if (file != nullptr) open.push_back(file);
  }
  return open;
}

void HandleTable::ReleaseInFork() {
  // A lock held by a thread that did not come along into the fork is never let go there.
  if (!guard_.try_lock()) return;
  // The copy keeps the OpenFiles alive past resize, so they are destroyed when released goes out
  // of scope, after the unlock.
  std::vector<std::shared_ptr<OpenFile>> released(files_.begin() + kFirstFileHandle, files_.end());
  files_.resize(kFirstFileHandle);
  guard_.unlock();
}

// The check runs both ways: the held share mode against the new access, and the new share mode
// against the held access. Example: a handle held read-write with deny-none, and a new read-only
// open with deny-write: the first Denies is false, but Denies(DENYWRITE, READWRITE) is true, so
// the two clash.
bool HandleTable::Clash(const OpenFile& held, ULONG access, ULONG share) {
  return held.shared && (Denies(held.share, access) || Denies(share, held.access));
}

HandleTable& Handles() {
  static HandleTable* table = new HandleTable();  // lives as long as the process
  return *table;
}

void ReleaseFilesInFork() {
  Handles().ReleaseInFork();
}

bool IsOpenInProcess(dev_t device, ino_t inode) {
  return Handles().IsOpen(device, inode);
}

}  // namespace os2files
