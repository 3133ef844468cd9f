// File services: handles (open, read, write, file pointer, size, flush, close), deleting,
// moving, directories, and file information by handle and by path.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "find.h"
#include "host_paths.h"
#include "os2/doscalls.h"
#include "share_locks.h"

namespace os2files {
namespace {

// A file-size limit must never end the process: writes past it fail with EFBIG instead, which
// DosWrite reports as a full disk. Set once, when the library is loaded.
[[maybe_unused]] const bool fileSizeSignalIgnored = [] {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  return sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}();

constexpr ULONG kAccessMask = 0x0007;
constexpr ULONG kShareMask = 0x0070;
constexpr ULONG kExistsActionMask = 0x000F;
constexpr ULONG kNewActionMask = 0x00F0;
constexpr HFILE kFirstFileHandle = 3;

struct OpenFile {
  OpenFile(int fileDescriptor, bool owns, ULONG accessMode, ULONG shareMode)
      : descriptor(fileDescriptor), ownsDescriptor(owns), access(accessMode), share(shareMode) {}
  ~OpenFile() {
    if (ownsDescriptor) close(descriptor);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool MayRead() const { return access != OPEN_ACCESS_WRITEONLY; }
  bool MayWrite() const { return access != OPEN_ACCESS_READONLY; }

  // A handle opened without asking the host about its file learns which file it is from its
  // descriptor when a share check first needs it. The descriptor holds on to that file, so the
  // answer is the one the open would have had.
  bool Identify() {
    if (identified) return true;
    struct stat info;
    if (fstat(descriptor, &info) != 0) return false;
    device = info.st_dev;
    inode = info.st_ino;
    identified = true;
    return true;
  }
  bool IsFile(dev_t fileDevice, ino_t fileInode) {
    return Identify() && device == fileDevice && inode == fileInode;
  }

  int descriptor;
  bool ownsDescriptor;
  ULONG access;
  ULONG share;
  bool shared = false;  // takes part in share checks (false for the standard handles)
  // Which file the handle is on, once known; asked and read under the handle table's lock.
  bool identified = false;
  dev_t device = 0;
  ino_t inode = 0;
  // Known at open for the files this layer opens; the standard handles ask on every read.
  std::optional<bool> regular;
  off_t sizeWhenOpened = 0;
  // Set where any read that stops short has met the end of the file.
  bool shortReadEnds = false;
  // Reads, writes and moves of the file pointer, one at a time, keep position true.
  std::mutex io;
  // Keeps the handle's share mode known to other processes.
  ShareLock shareLock;
  // The file pointer of a regular file, kept so that moving it where it already is needs no
  // host call; -1 where it is not kept.
  off_t position = -1;
};

// Whether a handle opened with share mode `share` denies another open for `access`.
bool Denies(ULONG share, ULONG access) {
  bool reads = access != OPEN_ACCESS_WRITEONLY;
  bool writes = access != OPEN_ACCESS_READONLY;
  switch (share) {
    case OPEN_SHARE_DENYREADWRITE:
      return true;
    case OPEN_SHARE_DENYWRITE:
      return writes;
    case OPEN_SHARE_DENYREAD:
      return reads;
    default:
      return false;
  }
}

// The process's file handles. HFILE 0, 1 and 2 are standard input, output and error; they stay
// usable for the life of the process (closing them is accepted and changes nothing).
class HandleTable {
 public:
  HandleTable() {
    for (HFILE handle = 0; handle < kFirstFileHandle; ++handle) {
      files_.push_back(std::make_shared<OpenFile>(int(handle), false, OPEN_ACCESS_READWRITE,
                                                  OPEN_SHARE_DENYNONE));
    }
  }

  std::shared_ptr<OpenFile> Find(HFILE handle) {
    std::lock_guard lock(guard_);
    return handle < files_.size() ? files_[handle] : nullptr;
  }

  // NO_ERROR when a new open of (device, inode) for access with share mode share agrees with
  // every handle already open on that file.
  APIRET CheckSharing(dev_t device, ino_t inode, ULONG access, ULONG share) {
    std::lock_guard lock(guard_);
    for (const std::shared_ptr<OpenFile>& held : files_) {
      if (held != nullptr && Clash(*held, access, share) && held->IsFile(device, inode)) {
        return ERROR_SHARING_VIOLATION;
      }
    }
    return NO_ERROR;
  }

  // Checks the sharing again and enters the file; returns the new handle or an error.
  APIRET Add(std::shared_ptr<OpenFile> file, HFILE* handle) {
    std::lock_guard lock(guard_);
    for (const std::shared_ptr<OpenFile>& held : files_) {
      // Which file each handle is on matters only where their modes clash.
      if (held != nullptr && Clash(*held, file->access, file->share) && file->Identify() &&
          held->IsFile(file->device, file->inode)) {
        return ERROR_SHARING_VIOLATION;
      }
    }
    // The lowest free handle.
    size_t next = kFirstFileHandle;
    while (next < files_.size() && files_[next] != nullptr) ++next;
    if (next >= 0xFFFFFFFFu) return ERROR_TOO_MANY_OPEN_FILES;
    if (next == files_.size()) files_.emplace_back();
    files_[next] = std::move(file);
    *handle = HFILE(next);
    return NO_ERROR;
  }

  bool Remove(HFILE handle) {
    std::shared_ptr<OpenFile> removed;
    std::lock_guard lock(guard_);
    if (handle >= files_.size() || files_[handle] == nullptr) return false;
    if (handle < kFirstFileHandle) return true;
    removed = std::move(files_[handle]);
    while (files_.size() > kFirstFileHandle && files_.back() == nullptr) files_.pop_back();
    return true;
  }

  bool IsOpen(dev_t device, ino_t inode) {
    std::lock_guard lock(guard_);
    for (const std::shared_ptr<OpenFile>& file : files_) {
      if (file != nullptr && file->shared && file->IsFile(device, inode)) return true;
    }
    return false;
  }

  std::vector<std::shared_ptr<OpenFile>> Snapshot() {
    std::lock_guard lock(guard_);
    std::vector<std::shared_ptr<OpenFile>> open;
    for (const std::shared_ptr<OpenFile>& file : files_) {
      if (file != nullptr) open.push_back(file);
    }
    return open;
  }

 private:
  // Whether a handle held and a new open for access with share mode share exclude each other
  // when they are on the same file.
  static bool Clash(const OpenFile& held, ULONG access, ULONG share) {
    return held.shared && (Denies(held.share, access) || Denies(share, held.access));
  }

  std::mutex guard_;
  // Indexed by handle; a closed handle leaves an empty place.
  std::vector<std::shared_ptr<OpenFile>> files_;
};

HandleTable& Handles() {
  static HandleTable* table = new HandleTable();  // lives as long as the process
  return *table;
}

std::string LastComponent(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  if (name.size() >= 2 && name[1] == ':' && separator == std::string::npos) name.erase(0, 2);
  return name;
}

std::string HostDirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int OpenDescriptor(const std::string& hostPath, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Opens an existing file without waiting: opening a pipe that has no writer (or, for writing,
// no reader) would otherwise wait for one for ever; a pipe without a reader then fails at once.
// Regular files do not heed the flag; anything else gets its ordinary waiting reads and writes
// back once open.
int OpenExistingDescriptor(const std::string& hostPath, int flags) {
  return OpenDescriptor(hostPath, flags | O_NONBLOCK);
}

// Clears the open's O_NONBLOCK for a file that is not regular.
APIRET RestoreWaitingIo(int descriptor, const struct stat& opened, int flags) {
  if (S_ISREG(opened.st_mode)) return NO_ERROR;
  return fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 ? NO_ERROR : ErrorFromErrno(errno);
}

int HostAccessFlags(ULONG access) {
  switch (access) {
    case OPEN_ACCESS_WRITEONLY:
      return O_WRONLY;
    case OPEN_ACCESS_READWRITE:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

bool IsReadable(int hostFlags) {
  return (hostFlags & O_ACCMODE) != O_WRONLY;
}

// Makes a descriptor's file cbFile bytes long and gives it the attributes asked for.
APIRET PrepareNewContents(int descriptor, ULONG cbFile, ULONG attributes) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) return ErrorFromErrno(errno);
  if (S_ISREG(info.st_mode)) {
    // The old contents go; the new size is all zeros.
    if (ftruncate(descriptor, 0) != 0 || ftruncate(descriptor, off_t(cbFile)) != 0) {
      return ErrorFromErrno(errno);
    }
    bool readOnly = (attributes & FILE_READONLY) != 0;
    if (readOnly != IsReadOnlyMode(info.st_mode)) {
      mode_t mode = info.st_mode & 07777;
      mode = readOnly ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
      if (fchmod(descriptor, mode) != 0) return ErrorFromErrno(errno);
    }
    // Hidden, system and archived need a file system with extended attributes; where there is
    // none the file is still usable, so that is not an error of the open.
    StoreExtendedAttributeBits(descriptor, attributes);
  }
  return NO_ERROR;
}

std::shared_ptr<OpenFile> FindFile(HFILE handle) {
  return Handles().Find(handle);
}

// ERROR_ACCESS_DENIED for an existing file that may not be opened so: a directory, or a
// read-only file to be written or replaced.
APIRET RefusedAccess(const struct stat& info, ULONG access, bool replace) {
  if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
  if ((access != OPEN_ACCESS_READONLY || replace) && IsReadOnlyMode(info.st_mode)) {
    return ERROR_ACCESS_DENIED;
  }
  return NO_ERROR;
}

// A handle's record of an open descriptor, described by opened.
std::shared_ptr<OpenFile> OpenedFile(int descriptor, const struct stat& opened, ULONG access,
                                     ULONG share, ShareLock shareLock) {
  auto file = std::make_shared<OpenFile>(descriptor, true, access, share);
  file->shareLock = std::move(shareLock);
  file->shared = true;
  file->identified = true;
  file->device = opened.st_dev;
  file->inode = opened.st_ino;
  file->regular = S_ISREG(opened.st_mode);
  file->sizeWhenOpened = opened.st_size;
  if (S_ISREG(opened.st_mode)) file->position = 0;
  return file;
}

// Gives an open file a handle, unless the sharing of the file forbids it; a file created by this
// open goes again then.
APIRET AddOpenFile(std::shared_ptr<OpenFile> file, const std::string& host, bool created,
                   ULONG action, PHFILE phf, PULONG pulAction) {
  HFILE handle = 0;
  if (APIRET error = Handles().Add(file, &handle); error != NO_ERROR) {
    file.reset();
    if (created) unlink(host.c_str());
    return error;
  }
  *phf = handle;
  *pulAction = action;
  return NO_ERROR;
}

}  // namespace

bool IsOpenInProcess(dev_t device, ino_t inode) {
  return Handles().IsOpen(device, inode);
}

}  // namespace os2files

using namespace os2files;

OS2API APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile,
                      ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) {
  (void)peaop2;  // extended attributes are not kept
  if (pszFileName == nullptr || phf == nullptr || pulAction == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  ULONG existsAction = fsOpenFlags & kExistsActionMask;
  ULONG newAction = fsOpenFlags & kNewActionMask;
  if ((fsOpenFlags & ~(kExistsActionMask | kNewActionMask)) != 0 ||
      existsAction > OPEN_ACTION_REPLACE_IF_EXISTS || newAction > OPEN_ACTION_CREATE_IF_NEW) {
    return ERROR_INVALID_PARAMETER;
  }
  ULONG access = fsOpenMode & kAccessMask;
  ULONG share = fsOpenMode & kShareMask;
  if (access > OPEN_ACCESS_READWRITE) return ERROR_INVALID_ACCESS;
  if (share < OPEN_SHARE_DENYREADWRITE || share > OPEN_SHARE_DENYNONE) {
    return ERROR_INVALID_PARAMETER;
  }
  if ((ulAttribute & ~ULONG(FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED)) != 0) {
    return ERROR_INVALID_PARAMETER;
  }

  int extraFlags = 0;
  if ((fsOpenMode & OPEN_FLAGS_WRITE_THROUGH) != 0) extraFlags |= O_DSYNC;

  if (existsAction == OPEN_ACTION_OPEN_IF_EXISTS) {
    // Most opens name an existing file as written: it is opened at once and checked by its
    // descriptor, and only a name that fails that way is looked up component by component.
    os2host::HostPath written = os2host::WrittenPath(pszFileName);
    // A regular file that a search has just found opens beside it in its directory, known as
    // regular from the search: neither the path nor the file need asking again.
    if (written.error == NO_ERROR && access == OPEN_ACCESS_READONLY && extraFlags == 0) {
      if (std::optional<os2find::FoundFile> found = os2find::OpenJustFound(written.path)) {
        auto file = std::make_shared<OpenFile>(found->descriptor, true, access, share);
        file->shared = true;
        file->regular = true;
        file->sizeWhenOpened = found->size;
        file->shortReadEnds = found->shortReadEnds;
        file->position = 0;
        if (APIRET refused =
                ShareLock::Take(file->descriptor, true, access, share, &file->shareLock);
            refused != NO_ERROR) {
          return refused;
        }
        return AddOpenFile(std::move(file), written.path, false, FILE_EXISTED, phf, pulAction);
      }
    }
    const int flags = HostAccessFlags(access) | extraFlags;
    int descriptor = written.error == NO_ERROR ? OpenExistingDescriptor(written.path, flags) : -1;
    if (descriptor >= 0) {
      struct stat opened;
      APIRET refused = fstat(descriptor, &opened) != 0 ? ErrorFromErrno(errno)
                                                       : RefusedAccess(opened, access, false);
      if (refused == NO_ERROR) refused = RestoreWaitingIo(descriptor, opened, flags);
      ShareLock shareLock;
      if (refused == NO_ERROR && S_ISREG(opened.st_mode)) {
        refused = ShareLock::Take(descriptor, IsReadable(HostAccessFlags(access)), access, share,
                                  &shareLock);
      }
      if (refused != NO_ERROR) {
        close(descriptor);
        return refused;
      }
      return AddOpenFile(OpenedFile(descriptor, opened, access, share, std::move(shareLock)),
                         written.path, false, FILE_EXISTED, phf, pulAction);
    }
  }

  os2host::HostPath resolved = os2host::ResolvePath(pszFileName);
  if (resolved.error != NO_ERROR) return resolved.error;
  const std::string& host = resolved.path;

  struct stat existing;
  int descriptor = -1;
  ShareLock shareLock;
  ULONG action = 0;
  bool created = false;
  if (stat(host.c_str(), &existing) == 0) {
    if (existsAction == OPEN_ACTION_FAIL_IF_EXISTS) {
      return S_ISDIR(existing.st_mode) ? ERROR_ACCESS_DENIED : ERROR_OPEN_FAILED;
    }
    bool replace = existsAction == OPEN_ACTION_REPLACE_IF_EXISTS;
    if (APIRET error = RefusedAccess(existing, access, replace); error != NO_ERROR) return error;
    if (APIRET error = Handles().CheckSharing(existing.st_dev, existing.st_ino, access, share);
        error != NO_ERROR) {
      return error;
    }
    // Replacing needs to write the file even when the handle is for reading only; the access
    // mode of the handle is enforced by DosRead and DosWrite.
    int flags =
        (replace && S_ISREG(existing.st_mode) ? O_RDWR : HostAccessFlags(access)) | extraFlags;
    descriptor = OpenExistingDescriptor(host, flags);
    if (descriptor < 0) return ErrorFromErrno(errno);
    if (APIRET error = RestoreWaitingIo(descriptor, existing, flags); error != NO_ERROR) {
      close(descriptor);
      return error;
    }
    // Another process's handle must be asked before the old contents go.
    if (APIRET refused = S_ISREG(existing.st_mode) ? ShareLock::Take(descriptor, IsReadable(flags),
                                                                     access, share, &shareLock)
                                                   : NO_ERROR;
        refused != NO_ERROR) {
      close(descriptor);
      return refused;
    }
    action = replace ? FILE_TRUNCATED : FILE_EXISTED;
    if (replace) {
      if (APIRET error = PrepareNewContents(descriptor, cbFile, ulAttribute); error != NO_ERROR) {
        close(descriptor);
        return error;
      }
    }
  } else {
    int error = errno;
    if (error != ENOENT) return ErrorFromErrno(error, ERROR_PATH_NOT_FOUND);
    if (!IsDirectory(HostDirectoryOf(host))) return ERROR_PATH_NOT_FOUND;
    if (newAction != OPEN_ACTION_CREATE_IF_NEW) return ERROR_OPEN_FAILED;
    std::string name = LastComponent(host);
    if (name.empty() || HasWildcard(name)) return ERROR_INVALID_NAME;
    // Created with its final permissions; the new descriptor may write all the same.
    mode_t mode = (ulAttribute & FILE_READONLY) != 0 ? 0444 : 0666;
    descriptor = OpenDescriptor(host, O_RDWR | O_CREAT | O_EXCL | extraFlags, mode);
    if (descriptor < 0) {
      return errno == EEXIST ? ERROR_OPEN_FAILED : ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
    }
    created = true;
    action = FILE_CREATED;
    if (APIRET refused = ShareLock::Take(descriptor, true, access, share, &shareLock);
        refused != NO_ERROR) {
      close(descriptor);
      unlink(host.c_str());
      return refused;
    }
    if (APIRET failure = PrepareNewContents(descriptor, cbFile, ulAttribute); failure != NO_ERROR) {
      close(descriptor);
      unlink(host.c_str());
      return failure;
    }
  }
  struct stat opened;
  if (fstat(descriptor, &opened) != 0) {
    int error = errno;
    close(descriptor);
    if (created) unlink(host.c_str());
    return ErrorFromErrno(error);
  }
  return AddOpenFile(OpenedFile(descriptor, opened, access, share, std::move(shareLock)), host,
                     created, action, phf, pulAction);
}

OS2API APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  if (pcbActual == nullptr) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  std::shared_ptr<OpenFile> file = FindFile(hFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (!file->MayRead()) return ERROR_ACCESS_DENIED;
  if (cbRead == 0) return NO_ERROR;
  if (pBuffer == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(file->io);
  bool regular = file->regular.value_or(false);
  if (!file->regular) {
    struct stat info;
    regular = fstat(file->descriptor, &info) == 0 && S_ISREG(info.st_mode);
  }
  char* buffer = static_cast<char*>(pBuffer);
  ULONG total = 0;
  while (total < cbRead) {
    ssize_t count = read(file->descriptor, buffer + total, cbRead - total);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (total > 0) break;
      return errno == EIO ? ERROR_READ_FAULT : ErrorFromErrno(errno);
    }
    if (count == 0) break;  // end of file
    total += ULONG(count);
    if (!regular) break;  // devices and pipes deliver what they have
    if (file->position >= 0) {
      file->position += count;
      // A read that stops short at the size the file had when opened has met its end; files
      // of size 0 may be generated ones that deliver a piece at a time, so they read on.
      if (total < cbRead && (file->shortReadEnds || (file->sizeWhenOpened > 0 &&
                                                     file->position >= file->sizeWhenOpened))) {
        break;
      }
    }
  }
  *pcbActual = total;
  return NO_ERROR;
}

OS2API APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual) {
  if (pcbActual == nullptr) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  std::shared_ptr<OpenFile> file = FindFile(hFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (!file->MayWrite()) return ERROR_ACCESS_DENIED;
  if (cbWrite == 0) return NO_ERROR;
  if (pBuffer == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(file->io);
  const char* buffer = static_cast<const char*>(pBuffer);
  ULONG total = 0;
  while (total < cbWrite) {
    ssize_t count = write(file->descriptor, buffer + total, cbWrite - total);
    if (count < 0) {
      int error = errno;
      if (error == EINTR) continue;
      if (total > 0) break;  // what was written is reported; the next write tells the error
      if (error == ENOSPC || error == EDQUOT || error == EFBIG) return ERROR_DISK_FULL;
      return error == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(error);
    }
    if (count == 0) {
      if (total == 0) return ERROR_DISK_FULL;
      break;
    }
    total += ULONG(count);
    if (file->position >= 0) file->position += count;
  }
  *pcbActual = total;
  return NO_ERROR;
}

OS2API APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
  std::shared_ptr<OpenFile> file = FindFile(hFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  int whence;
  switch (method) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      if (ib < 0) return ERROR_NEGATIVE_SEEK;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      return ERROR_INVALID_FUNCTION;
  }
  std::lock_guard lock(file->io);
  off_t position = whence == SEEK_SET && file->position == off_t(ib)
                       ? file->position
                       : lseek(file->descriptor, off_t(ib), whence);
  if (position < 0) return errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno);
  if (file->position >= 0) file->position = position;
  if (ibActual != nullptr) *ibActual = ULONG(position);
  return NO_ERROR;
}

OS2API APIRET DosSetFileSize(HFILE hFile, ULONG cbSize) {
  std::shared_ptr<OpenFile> file = FindFile(hFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (!file->MayWrite()) return ERROR_ACCESS_DENIED;
  int result;
  do {
    result = ftruncate(file->descriptor, off_t(cbSize));
  } while (result != 0 && errno == EINTR);
  if (result != 0) return ErrorFromErrno(errno);
  return NO_ERROR;
}

OS2API APIRET DosResetBuffer(HFILE hFile) {
  auto flush = [](const OpenFile& file) {
    // Pipes, terminals and devices have nothing to write back.
    if (fsync(file.descriptor) != 0 && errno != EINVAL && errno != EROFS && errno != EBADF) {
      return errno == EIO ? APIRET(ERROR_WRITE_FAULT) : ErrorFromErrno(errno);
    }
    return APIRET(NO_ERROR);
  };
  if (hFile == 0xFFFFFFFFu || hFile == 0xFFFFu) {
    APIRET result = NO_ERROR;
    for (const std::shared_ptr<OpenFile>& file : Handles().Snapshot()) {
      if (APIRET error = flush(*file); error != NO_ERROR) result = error;
    }
    return result;
  }
  std::shared_ptr<OpenFile> file = FindFile(hFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  return flush(*file);
}

OS2API APIRET DosClose(HFILE hFile) {
  return Handles().Remove(hFile) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

OS2API APIRET DosQueryHType(HFILE hFile, PULONG pType, PULONG pAttr) {
  if (pType == nullptr || pAttr == nullptr) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<OpenFile> file = FindFile(hFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  mode_t mode = 0;
  if (file->regular.value_or(false)) {
    mode = S_IFREG;
  } else {
    struct stat info;
    if (fstat(file->descriptor, &info) != 0) return ErrorFromErrno(errno);
    mode = info.st_mode;
  }
  *pType = S_ISREG(mode)                      ? HANDTYPE_FILE
           : S_ISFIFO(mode) || S_ISSOCK(mode) ? HANDTYPE_PIPE
                                              : HANDTYPE_DEVICE;
  *pAttr = 0;
  return NO_ERROR;
}

OS2API APIRET DosDelete(PCSZ pszFile) {
  if (pszFile == nullptr) return ERROR_INVALID_PARAMETER;
  os2host::HostPath resolved = os2host::ResolvePath(pszFile);
  if (resolved.error != NO_ERROR) return resolved.error;
  struct stat info;
  if (stat(resolved.path.c_str(), &info) != 0 && lstat(resolved.path.c_str(), &info) != 0) {
    return errno == ENOENT ? MissingFileError(resolved.path) : ErrorFromErrno(errno);
  }
  if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
  if (IsReadOnlyMode(info.st_mode) && !S_ISLNK(info.st_mode)) return ERROR_ACCESS_DENIED;
  if (IsOpenInProcess(info.st_dev, info.st_ino)) return ERROR_SHARING_VIOLATION;
  if (unlink(resolved.path.c_str()) != 0) return ErrorFromErrno(errno);
  return NO_ERROR;
}

OS2API APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
  if (pszOld == nullptr || pszNew == nullptr) return ERROR_INVALID_PARAMETER;
  os2host::HostPath source = os2host::ResolvePath(pszOld);
  if (source.error != NO_ERROR) return source.error;
  os2host::HostPath target = os2host::ResolvePath(pszNew);
  if (target.error != NO_ERROR) return target.error;
  struct stat sourceInfo;
  if (lstat(source.path.c_str(), &sourceInfo) != 0) {
    return errno == ENOENT ? MissingFileError(source.path) : ErrorFromErrno(errno);
  }
  if (!S_ISDIR(sourceInfo.st_mode) && IsOpenInProcess(sourceInfo.st_dev, sourceInfo.st_ino)) {
    return ERROR_SHARING_VIOLATION;
  }
  std::string targetName = LastComponent(pszNew);
  if (targetName.empty() || targetName == "." || targetName == "..") return ERROR_ACCESS_DENIED;
  if (HasWildcard(targetName)) return ERROR_INVALID_NAME;
  std::string targetPath = target.path;
  struct stat targetInfo;
  if (lstat(targetPath.c_str(), &targetInfo) == 0) {
    if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino) {
      // The same file under another letter case: the name takes the case written.
      targetPath = HostDirectoryOf(targetPath) + "/" + targetName;
      if (targetPath == source.path) return NO_ERROR;
    } else {
      if (S_ISDIR(targetInfo.st_mode) || S_ISDIR(sourceInfo.st_mode)) return ERROR_ACCESS_DENIED;
      if (IsReadOnlyMode(targetInfo.st_mode) && !S_ISLNK(targetInfo.st_mode)) {
        return ERROR_ACCESS_DENIED;
      }
      if (IsOpenInProcess(targetInfo.st_dev, targetInfo.st_ino)) return ERROR_SHARING_VIOLATION;
    }
  } else if (!IsDirectory(HostDirectoryOf(targetPath))) {
    return ERROR_PATH_NOT_FOUND;
  }
  // rename() replaces an existing target in one step, so a file can be replaced atomically.
  if (rename(source.path.c_str(), targetPath.c_str()) != 0) {
    return errno == EINVAL ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  }
  return NO_ERROR;
}

OS2API APIRET DosCreateDir(PCSZ pszDirName, PVOID peaop2) {
  (void)peaop2;
  if (pszDirName == nullptr) return ERROR_INVALID_PARAMETER;
  os2host::HostPath resolved = os2host::ResolvePath(pszDirName);
  if (resolved.error != NO_ERROR) return resolved.error;
  std::string name = LastComponent(pszDirName);
  if (HasWildcard(name)) return ERROR_INVALID_NAME;
  struct stat info;
  if (stat(resolved.path.c_str(), &info) == 0) return ERROR_ACCESS_DENIED;
  if (!IsDirectory(HostDirectoryOf(resolved.path))) return ERROR_PATH_NOT_FOUND;
  if (mkdir(resolved.path.c_str(), 0777) != 0) {
    return ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  }
  return NO_ERROR;
}

OS2API APIRET DosDeleteDir(PCSZ pszDir) {
  if (pszDir == nullptr) return ERROR_INVALID_PARAMETER;
  os2host::HostPath resolved = os2host::ResolvePath(pszDir);
  if (resolved.error != NO_ERROR) return resolved.error;
  struct stat info;
  if (stat(resolved.path.c_str(), &info) != 0) return ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  if (!S_ISDIR(info.st_mode)) return ERROR_PATH_NOT_FOUND;
  if (os2host::IsDriveRoot(resolved.path)) return ERROR_ACCESS_DENIED;
  struct stat working;
  if (stat(os2host::WorkingDirectory().c_str(), &working) == 0 && working.st_dev == info.st_dev &&
      working.st_ino == info.st_ino) {
    return ERROR_CURRENT_DIRECTORY;
  }
  if (IsReadOnlyMode(info.st_mode)) return ERROR_ACCESS_DENIED;
  if (rmdir(resolved.path.c_str()) != 0) return ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  return NO_ERROR;
}

OS2API APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
  std::shared_ptr<OpenFile> file = FindFile(hf);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (pInfo == nullptr) return ERROR_INVALID_PARAMETER;
  if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  HostFileInfo info;
  if (int error = QueryHostFileInfo(file->descriptor, &info); error != 0) {
    return ErrorFromErrno(error);
  }
  FILESTATUS3 status;
  FillFileStatus(info, &status);
  std::memcpy(pInfo, &status, sizeof status);
  return NO_ERROR;
}

OS2API APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
  if (pszPathName == nullptr || pInfo == nullptr) return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD && ulInfoLevel != FIL_QUERYFULLNAME) {
    return ERROR_INVALID_LEVEL;
  }
  os2host::HostPath resolved = os2host::ResolvePath(pszPathName);
  if (resolved.error != NO_ERROR) return resolved.error;
  if (ulInfoLevel == FIL_QUERYFULLNAME) {
    // The full name of a file that need not exist, as on OS/2.
    std::string full = os2host::Os2FormOf(resolved.path);
    if (full.size() + 1 > cbInfoBuf) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pInfo, full.c_str(), full.size() + 1);
    return NO_ERROR;
  }
  if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  HostFileInfo info;
  if (int error = QueryHostFileInfo(resolved.path, &info); error != 0) {
    return error == ENOENT ? MissingFileError(resolved.path) : ErrorFromErrno(error);
  }
  FILESTATUS3 status;
  FillFileStatus(info, &status);
  std::memcpy(pInfo, &status, sizeof status);
  return NO_ERROR;
}

namespace {

bool IsZero(const FDATE& date) {
  return date.day == 0 && date.month == 0 && date.year == 0;
}

struct timespec HostTime(const FDATE& date, const FTIME& clock) {
  struct tm local = {};
  local.tm_year = date.year + 80;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = clock.hours;
  local.tm_min = clock.minutes;
  local.tm_sec = clock.twosecs * 2;
  local.tm_isdst = -1;
  return {mktime(&local), 0};
}

}  // namespace

OS2API APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf,
                             ULONG flOptions) {
  (void)flOptions;  // writes go through at once
  if (pszPathName == nullptr || pInfo == nullptr) return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_INSUFFICIENT_BUFFER;
  FILESTATUS3 status;
  std::memcpy(&status, pInfo, sizeof status);
  constexpr ULONG kSettable = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
  if ((status.attrFile & ~ULONG(kSettable | FILE_DIRECTORY)) != 0) return ERROR_INVALID_PARAMETER;
  os2host::HostPath resolved = os2host::ResolvePath(pszPathName);
  if (resolved.error != NO_ERROR) return resolved.error;
  struct stat info;
  if (stat(resolved.path.c_str(), &info) != 0) {
    return errno == ENOENT ? MissingFileError(resolved.path) : ErrorFromErrno(errno);
  }
  // OS/2 changes the information of a file only while no one has it open.
  if (!S_ISDIR(info.st_mode) && IsOpenInProcess(info.st_dev, info.st_ino)) {
    return ERROR_SHARING_VIOLATION;
  }
  // Zero dates leave the times as they are; the creation time cannot be set on the host.
  bool access = !IsZero(status.fdateLastAccess);
  bool write = !IsZero(status.fdateLastWrite);
  if (access || write) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (access) times[0] = HostTime(status.fdateLastAccess, status.ftimeLastAccess);
    if (write) times[1] = HostTime(status.fdateLastWrite, status.ftimeLastWrite);
    if (utimensat(AT_FDCWD, resolved.path.c_str(), times, 0) != 0) return ErrorFromErrno(errno);
  }
  return SetHostAttributes(resolved.path, status.attrFile & kSettable);
}
