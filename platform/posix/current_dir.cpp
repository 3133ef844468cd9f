// Current drive and directory. The current drive and the current directory of that drive follow
// the host's working directory; every other drive keeps the directory last made current on it.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/os2/doscalls.h"
#include "platform/posix/files.h"
#include "platform/posix/host_paths.h"

namespace {

// The directory of a drive relative to its root, "\" separated, without a leading "\".
std::string RelativeToRoot(const std::string& root, const std::string& directory) {
  if (directory == root) return std::string();
  size_t skip = root == "/" ? 1 : root.size() + 1;
  if (directory.size() < skip) return std::string();
  std::string relative = directory.substr(skip);
  for (char& c : relative) {
    if (c == '/') c = '\\';
  }
  return relative;
}

APIRET ChangeWorkingDirectory(const std::string& hostDirectory) {
  if (chdir(hostDirectory.c_str()) != 0) {
    return os2files::ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  }
  return NO_ERROR;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

OS2API APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (pdisknum == nullptr || plogical == nullptr) return ERROR_INVALID_PARAMETER;
  // 0 when the working directory lies on no mapped drive.
  *pdisknum = os2host::CurrentDrive();
  *plogical = os2host::MappedDriveBits();
  return NO_ERROR;
}

OS2API APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  if (pcbBuf == nullptr) return ERROR_INVALID_PARAMETER;
  ULONG drive = disknum == 0 ? os2host::CurrentDrive() : disknum;
  std::optional<std::string> root = os2host::DriveRoot(drive);
  if (!root) return ERROR_INVALID_DRIVE;
  std::string directory = RelativeToRoot(*root, os2host::DriveCurrentDirectory(drive));
  ULONG needed = ULONG(directory.size() + 1);
  if (pBuf == nullptr || *pcbBuf < needed) {
    *pcbBuf = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(pBuf, directory.c_str(), needed);
  return NO_ERROR;
}

OS2API APIRET DosSetDefaultDisk(ULONG disknum) {
  if (!os2host::DriveRoot(disknum)) return ERROR_INVALID_DRIVE;
  ULONG current = os2host::CurrentDrive();
  if (disknum == current) return NO_ERROR;
  std::string target = os2host::DriveCurrentDirectory(disknum);
  std::string leaving = os2host::WorkingDirectory();
  if (APIRET error = ChangeWorkingDirectory(target); error != NO_ERROR) return error;
  // The drive left keeps its current directory for a later return.
  if (current != 0) os2host::RememberDriveDirectory(current, leaving);
  return NO_ERROR;
}

OS2API APIRET DosSetCurrentDir(PCSZ pszDir) {
  if (pszDir == nullptr) return ERROR_INVALID_PARAMETER;
  os2host::HostPath resolved = os2host::ResolvePath(pszDir);
  if (resolved.error != NO_ERROR) {
    return resolved.error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : resolved.error;
  }
  struct stat info;
  if (stat(resolved.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return ERROR_PATH_NOT_FOUND;
  }
  // "X:\DIR" for a drive other than the current one changes that drive's directory only.
  if (std::strlen(pszDir) >= 2 && pszDir[1] == ':' && IsAsciiLetter(pszDir[0])) {
    ULONG drive = ULONG((pszDir[0] | 0x20) - 'a' + 1);
    if (drive != os2host::CurrentDrive()) {
      if (access(resolved.path.c_str(), X_OK) != 0) return ERROR_ACCESS_DENIED;
      os2host::RememberDriveDirectory(drive, resolved.path);
      return NO_ERROR;
    }
  }
  return ChangeWorkingDirectory(resolved.path);
}
