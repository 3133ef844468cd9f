// DosOpen: the request checked, the name resolved, the host file opened (or created), and the
// open registered under a new handle.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/os2/doscalls.h"
#include "platform/posix/file_handles.h"
#include "platform/posix/files.h"
#include "platform/posix/find.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/share_locks.h"
#include "platform/posix/unique_descriptor.h"

namespace os2files {
namespace {

constexpr ULONG kAccessMask = 0x0007;
constexpr ULONG kShareMask = 0x0070;
constexpr ULONG kExistsActionMask = 0x000F;
constexpr ULONG kNewActionMask = 0x00F0;
constexpr ULONG kOpenAttributes = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;

// What a DosOpen asks for, once checked.
struct OpenRequest {
  ULONG existsAction;
  ULONG newAction;
  ULONG access;
  ULONG share;
  ULONG attributes;  // of a file created or replaced
  ULONG size;        // of a file created or replaced
  int extraFlags;    // host flags beside the access mode
};

// A host file opened for a new handle and not yet registered. Until Register takes it, its
// descriptor closes with it, and a file this open created is removed again.
struct HostFile {
  HostFile() = default;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile() {
    if (!createdPath.empty()) unlink(createdPath.c_str());
  }

  UniqueDescriptor descriptor;
  FileFacts facts;  // once the open is complete
  ShareLock shareLock;
  ULONG action = 0;
  std::string createdPath;
};

APIRET CheckRequest(ULONG cbFile, ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode,
                    OpenRequest* request) {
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
  if ((ulAttribute & ~kOpenAttributes) != 0) return ERROR_INVALID_PARAMETER;
  int extraFlags = (fsOpenMode & OPEN_FLAGS_WRITE_THROUGH) != 0 ? O_DSYNC : 0;
  *request = {existsAction, newAction, access, share, ulAttribute, cbFile, extraFlags};
  return NO_ERROR;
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

UniqueDescriptor OpenDescriptor(const std::string& hostPath, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (descriptor < 0 && errno == EINTR);
  return UniqueDescriptor(descriptor);
}

// Opens an existing file without waiting: opening a pipe that has no writer (or, for writing,
// no reader) would otherwise wait for one for ever; a pipe without a reader then fails at once.
// Regular files do not heed the flag; anything else gets its ordinary waiting reads and writes
// back once open (RestoreWaitingIo).
UniqueDescriptor OpenExistingDescriptor(const std::string& hostPath, int flags) {
  return OpenDescriptor(hostPath, flags | O_NONBLOCK);
}

APIRET RestoreWaitingIo(int descriptor, const struct stat& opened, int flags) {
  if (S_ISREG(opened.st_mode)) return NO_ERROR;
  return fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 ? NO_ERROR : ErrorFromErrno(errno);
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

// Announces the share mode of an open regular file to other processes (see ShareLock::Take).
APIRET TakeShareLock(HostFile& file, const struct stat& info, int flags,
                     const OpenRequest& request) {
  if (!S_ISREG(info.st_mode)) return NO_ERROR;
  return ShareLock::Take(file.descriptor.Get(), IsReadable(flags), request.access, request.share,
                         &file.shareLock);
}

// Makes a descriptor's file the asked size, all zeros, with the attributes asked for.
APIRET PrepareNewContents(int descriptor, const OpenRequest& request) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(info.st_mode)) return NO_ERROR;
  if (ftruncate(descriptor, 0) != 0 || ftruncate(descriptor, off_t(request.size)) != 0) {
    return ErrorFromErrno(errno);
  }
  bool readOnly = (request.attributes & FILE_READONLY) != 0;
  if (readOnly != IsReadOnlyMode(info.st_mode)) {
    mode_t mode = info.st_mode & 07777;
    mode = readOnly ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (fchmod(descriptor, mode) != 0) return ErrorFromErrno(errno);
  }
  // Hidden, system and archived need a file system with extended attributes; where there is
  // none the file is still usable, so that is not an error of the open.
  StoreExtendedAttributeBits(descriptor, request.attributes);
  return NO_ERROR;
}

// Opens for reading a file that a search has just handed out, beside the search's open
// directory and known as a regular file from the search (OpenJustFound): that spares a sweep of
// a large tree a walk along each path and an fstat per file (without it, a sweep takes 15% longer).
// False where the name is no such file, for the full look-up to decide.
bool OpenHandedOff(const char* os2Name, const OpenRequest& request, HostFile* file) {
  if (request.existsAction != OPEN_ACTION_OPEN_IF_EXISTS ||
      request.access != OPEN_ACCESS_READONLY || request.extraFlags != 0) {
    return false;
  }
  os2host::HostPath written = os2host::WrittenPath(os2Name);
  if (written.error != NO_ERROR) return false;
  std::optional<os2find::FoundFile> found = os2find::OpenJustFound(written.path);
  if (!found) return false;
  file->descriptor = std::move(found->descriptor);
  file->facts.regular = true;
  file->facts.size = found->size;
  file->facts.shortReadEnds = found->shortReadEnds;
  file->action = FILE_EXISTED;
  return true;
}

// Opens an existing host file as the request's action for existing files says.
APIRET OpenExisting(const std::string& host, const struct stat& existing,
                    const OpenRequest& request, HostFile* file) {
  if (request.existsAction == OPEN_ACTION_FAIL_IF_EXISTS) {
    return S_ISDIR(existing.st_mode) ? ERROR_ACCESS_DENIED : ERROR_OPEN_FAILED;
  }
  bool replace = request.existsAction == OPEN_ACTION_REPLACE_IF_EXISTS;
  if (APIRET error = RefusedAccess(existing, request.access, replace); error != NO_ERROR) {
    return error;
  }
  if (APIRET error =
          Handles().CheckSharing(existing.st_dev, existing.st_ino, request.access, request.share);
      error != NO_ERROR) {
    return error;
  }
  // Replacing needs to write the file even when the handle is for reading only; the access
  // mode of the handle is enforced by DosRead and DosWrite.
  int flags = (replace && S_ISREG(existing.st_mode) ? O_RDWR : HostAccessFlags(request.access)) |
              request.extraFlags;
  file->descriptor = OpenExistingDescriptor(host, flags);
  if (!file->descriptor.IsOpen()) return ErrorFromErrno(errno);
  if (APIRET error = RestoreWaitingIo(file->descriptor.Get(), existing, flags); error != NO_ERROR) {
    return error;
  }
  // Another process's handle must be asked before the old contents go.
  if (APIRET refused = TakeShareLock(*file, existing, flags, request); refused != NO_ERROR) {
    return refused;
  }
  file->action = replace ? FILE_TRUNCATED : FILE_EXISTED;
  return replace ? PrepareNewContents(file->descriptor.Get(), request) : NO_ERROR;
}

// Creates a host file that does not exist, as the request's action for new files says.
APIRET CreateNew(const std::string& host, const OpenRequest& request, HostFile* file) {
  if (!IsDirectory(HostDirectoryOf(host))) return ERROR_PATH_NOT_FOUND;
  if (request.newAction != OPEN_ACTION_CREATE_IF_NEW) return ERROR_OPEN_FAILED;
  std::string name = LastComponent(host);
  if (name.empty() || HasWildcard(name)) return ERROR_INVALID_NAME;
  // Created with its final permissions; the new descriptor may write all the same.
  mode_t mode = (request.attributes & FILE_READONLY) != 0 ? 0444 : 0666;
  const int flags = O_RDWR | O_CREAT | O_EXCL | request.extraFlags;
  file->descriptor = OpenDescriptor(host, flags, mode);
  if (!file->descriptor.IsOpen()) {
    return errno == EEXIST ? ERROR_OPEN_FAILED : ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  }
  file->createdPath = host;
  file->action = FILE_CREATED;
  if (APIRET refused = ShareLock::Take(file->descriptor.Get(), true, request.access, request.share,
                                       &file->shareLock);
      refused != NO_ERROR) {
    return refused;
  }
  return PrepareNewContents(file->descriptor.Get(), request);
}

// Opens or creates the host file of a resolved name.
APIRET OpenResolved(const std::string& host, const OpenRequest& request, HostFile* file) {
  struct stat existing;
  APIRET result;
  if (stat(host.c_str(), &existing) == 0) {
    result = OpenExisting(host, existing, request, file);
  } else if (errno != ENOENT) {
    return ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  } else {
    result = CreateNew(host, request, file);
  }
  if (result != NO_ERROR) return result;
  struct stat info;
  if (fstat(file->descriptor.Get(), &info) != 0) return ErrorFromErrno(errno);
  file->facts = FactsOf(info);
  return NO_ERROR;
}

// Gives the open file a handle, unless a handle of this process excludes it.
APIRET Register(HostFile& file, const OpenRequest& request, PHFILE phf, PULONG pulAction) {
  auto open = std::make_shared<OpenFile>(std::move(file.descriptor), file.facts, request.access,
                                         request.share, std::move(file.shareLock));
  HFILE handle = 0;
  if (APIRET error = Handles().Add(std::move(open), &handle); error != NO_ERROR) return error;
  file.createdPath.clear();
  *phf = handle;
  *pulAction = file.action;
  return NO_ERROR;
}

}  // namespace
}  // namespace os2files

using namespace os2files;

OS2API APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile,
                      ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) {
  (void)peaop2;  // extended attributes are not kept
  if (pszFileName == nullptr || phf == nullptr || pulAction == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  OpenRequest request;
  if (APIRET error = CheckRequest(cbFile, ulAttribute, fsOpenFlags, fsOpenMode, &request);
      error != NO_ERROR) {
    return error;
  }
  HostFile file;
  if (OpenHandedOff(pszFileName, request, &file)) {
    if (APIRET refused = ShareLock::Take(file.descriptor.Get(), true, request.access, request.share,
                                         &file.shareLock);
        refused != NO_ERROR) {
      return refused;
    }
  } else {
    os2host::HostPath resolved = os2host::ResolvePath(pszFileName);
    if (resolved.error != NO_ERROR) return resolved.error;
    if (APIRET error = OpenResolved(resolved.path, request, &file); error != NO_ERROR) {
      return error;
    }
  }
  return Register(file, request, phf, pulAction);
}
