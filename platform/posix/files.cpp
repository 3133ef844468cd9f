// File services: handles (read, write, file pointer, size, flush, close), deleting, moving,
// directories, and file information by handle and by path. DosOpen is in files_open.cpp.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/posix/file_handles.h"
#include "platform/posix/files.h"
#include "platform/posix/host_paths.h"

namespace os2files {

// Drops a drive prefix only when the path has no separator, so "C:NAME" gives "NAME" and "C:"
// gives an empty name, which DosMove rejects. A path with "\" or "/" is cut after the last one.
std::string LastComponent(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  if (name.size() >= 2 && name[1] == ':' && separator == std::string::npos) name.erase(0, 2);
  return name;
}

// Looks only for "/", the host separator. Examples: "a" gives ".", "/a" gives "/", and "/x/a"
// gives "/x".
std::string HostDirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// stat follows links, so a link to a directory counts as a directory.
bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

std::shared_ptr<OpenFile> FindFile(HFILE handle) {
  return Handles().Find(handle);
}

}  // namespace
}  // namespace os2files

using namespace os2files;

// Reads until cbRead bytes have arrived, the end of file is met, or an error comes after some
// data. *pcbActual is cleared first, so every later error return leaves 0 there.
OS2API APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  if (pcbActual == nullptr) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  std::shared_ptr<OpenFile> file = FindFile(hFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (!file->MayRead()) return ERROR_ACCESS_DENIED;
  if (cbRead == 0) return NO_ERROR;
  if (pBuffer == nullptr) return ERROR_INVALID_PARAMETER;
  // Holding file->io keeps the kept position in step with the descriptor's offset while several
  // threads use the handle.
  std::lock_guard lock(file->io);
  bool regular = file->regular.value_or(false);
  // The type of a standard handle is never stored, so each read asks fstat. A failed fstat counts
  // as not regular, which means a single read call.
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
      // Bytes already read are still reported; the error is left for the next call.
      if (total > 0) break;
      return errno == EIO ? ERROR_READ_FAULT : ErrorFromErrno(errno);
    }
    if (count == 0) break;  // end of file
    total += ULONG(count);
    if (!regular) break;  // devices and pipes deliver what they have
    // position is -1 for anything not opened as a regular file, so the end-of-file shortcut below
    // applies only to files this layer opened.
    if (file->position >= 0) {
      file->position += count;
      // A read that stops short at the size the file had when opened has met its end; files
      // of size 0 may be generated ones that deliver a piece at a time, so they read on.
      if (total < cbRead && (file->shortReadEnds || (file->sizeWhenOpened > 0 &&
                                                     file->position >= file->sizeWhenOpened))) {
        // Example: sizeWhenOpened 100, position 60, cbRead 80. The read gives 40, so position
        // reaches 100 while total is 40, below 80. The loop stops without a further read that
        // would only return 0.
        break;
      }
    }
  }
  *pcbActual = total;
  return NO_ERROR;
}

// Loops over partial writes until all of cbWrite is written, and retries after EINTR.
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
      // A write past a file-size limit gets EFBIG because SIGXFSZ is ignored for the process
      // (fault_guard.cpp), so it is reported as a full disk along with ENOSPC and EDQUOT.
      if (error == ENOSPC || error == EDQUOT || error == EFBIG) return ERROR_DISK_FULL;
      return error == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(error);
    }
    // A write that takes 0 bytes of a non-empty request is treated as no room. After earlier
    // progress, the partial count is reported instead.
    if (count == 0) {
      if (total == 0) return ERROR_DISK_FULL;
      break;
    }
    total += ULONG(count);
    // Keeps position in step so that DosRead's end-of-file shortcut sees the true offset.
    if (file->position >= 0) file->position += count;
  }
  *pcbActual = total;
  return NO_ERROR;
}

// ib is signed. Only FILE_BEGIN rejects a negative value here; for the other methods, lseek's
// EINVAL on a target below 0 becomes ERROR_NEGATIVE_SEEK.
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
  off_t position = lseek(file->descriptor, off_t(ib), whence);
  if (position < 0) return errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno);
  if (file->position >= 0) file->position = position;
  // The off_t result is cut to ULONG for the caller; ibActual may be null.
  if (ibActual != nullptr) *ibActual = ULONG(position);
  return NO_ERROR;
}

// Only MayWrite is checked, and ftruncate is retried after EINTR. The file pointer, and the kept
// position, are left where they are.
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
  // Both the 32-bit and the 16-bit all-ones values flush every open handle, the standard ones
  // included. Every handle is tried, and the last error met is returned.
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

// Remove keeps the standard handles, so closing 0 to 2 returns NO_ERROR and the descriptor stays
// open.
OS2API APIRET DosClose(HFILE hFile) {
  return Handles().Remove(hFile) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

// A type known at open spares the fstat; anything else is asked of the descriptor. Sockets are
// reported as pipes, and terminals and every other kind as devices. On success *pAttr is set to 0.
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

// stat describes a link's target; lstat is the fallback for a link whose target is missing, and
// such a link passes the read-only check. Directories, read-only files and files open in this
// process are refused before unlink.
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

// The target name is checked on pszNew as the caller wrote it, not on the resolved path, because
// the written letter case can differ from the one on the host.
OS2API APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
  if (pszOld == nullptr || pszNew == nullptr) return ERROR_INVALID_PARAMETER;
  os2host::HostPath source = os2host::ResolvePath(pszOld);
  if (source.error != NO_ERROR) return source.error;
  os2host::HostPath target = os2host::ResolvePath(pszNew);
  if (target.error != NO_ERROR) return target.error;
  struct stat sourceInfo;
  // Uses lstat because rename moves a link itself, not its target.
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
      // The name is already spelled as written, so there is nothing to rename.
      if (targetPath == source.path) return NO_ERROR;
    } else {
      // An existing target is replaced only when neither the source nor the target is a directory.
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
    // rename gives EINVAL when, for example, a directory is moved into itself; that is reported as
    // access denied.
    return errno == EINVAL ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  }
  return NO_ERROR;
}

// Any existing entry, file or directory, gives ERROR_ACCESS_DENIED, and the parent must be a
// directory. The process umask narrows mkdir's 0777.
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

// Refuses a drive root, and the host working directory when it is the same directory by device and
// inode, so another spelling of it is caught too.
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
  // A directory whose mode marks it read-only is kept, as a read-only file is in DosDelete.
  if (IsReadOnlyMode(info.st_mode)) return ERROR_ACCESS_DENIED;
  if (rmdir(resolved.path.c_str()) != 0) return ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  return NO_ERROR;
}

// Only FIL_STANDARD is served, and it is asked of the handle's descriptor. The status is built
// locally and copied out, so pInfo need not be aligned for FILESTATUS3.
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
    // Room is needed for the terminating NUL: a 10-character name needs cbInfoBuf of at least 11.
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

// FDATE years count from 1980 and tm_year from 1900, hence +80; twosecs holds the seconds halved;
// tm_isdst -1 lets mktime decide daylight saving. Example: year 44, month 3, twosecs 15 gives
// tm_year 124, tm_mon 2 and tm_sec 30.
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
  // Bits beyond the four settable ones and FILE_DIRECTORY are rejected. The directory bit is
  // accepted but never applied, because only the kSettable bits reach SetHostAttributes.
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
    // UTIME_OMIT leaves a time unchanged, so a zero access date beside a set write date changes
    // only the write time. Flag 0 makes utimensat follow links.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (access) times[0] = HostTime(status.fdateLastAccess, status.ftimeLastAccess);
    if (write) times[1] = HostTime(status.fdateLastWrite, status.ftimeLastWrite);
    if (utimensat(AT_FDCWD, resolved.path.c_str(), times, 0) != 0) return ErrorFromErrno(errno);
  }
  // Times are set before attributes, so when the attribute change fails, the new times stay in
  // place.
  return SetHostAttributes(resolved.path, status.attrFile & kSettable);
}
