// File information and attributes in OS/2 form, and host errors as OS/2 result codes.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/files.h"

namespace os2files {
namespace {

// Copies what statx reports into the OS/2-facing form; the attributes are left for the caller,
// which adds them once the extended attribute has been read.
void FromStatx(const struct statx& host, HostFileInfo* info) {
  info->device = makedev(host.stx_dev_major, host.stx_dev_minor);
  info->inode = host.stx_ino;
  info->mode = host.stx_mode;
  info->size = host.stx_size;
  // stx_blocks counts 512-byte units whatever the file system's block size, so 3 blocks give 1536
  // bytes.
  info->allocated = host.stx_blocks * 512ULL;
  info->lastAccess = {host.stx_atime.tv_sec, long(host.stx_atime.tv_nsec)};
  info->lastWrite = {host.stx_mtime.tv_sec, long(host.stx_mtime.tv_nsec)};
  // Without a birth time the file system only knows when the file was last written.
  info->creation = (host.stx_mask & STATX_BTIME) != 0
                       ? timespec{host.stx_btime.tv_sec, long(host.stx_btime.tv_nsec)}
                       : info->lastWrite;
}

// The attribute bits of the extended attribute's value: text ("6", "0x06") or a single byte.
ULONG ParseAttributeValue(const char* value, ssize_t length) {
  if (length <= 0) return 0;
  // A single byte below 0x20 cannot be a text digit, so it is taken as raw bits: byte 0x06 gives
  // 0x06 masked by kExtendedAttributeBits, while the text "6" (byte 0x36) goes on to strtoul.
  if (length == 1 && static_cast<unsigned char>(value[0]) < 0x20) {
    return static_cast<unsigned char>(value[0]) & kExtendedAttributeBits;
  }
  // The value has no terminator, so it is copied into a string first; base 0 lets strtoul take
  // decimal, "0x" hex or leading-zero octal, and text that is no number gives 0.
  std::string text(value, size_t(length));
  char* end = nullptr;
  unsigned long bits = std::strtoul(text.c_str(), &end, 0);
  return ULONG(bits) & kExtendedAttributeBits;
}

// Directory and read-only always come from the mode; the stored value cannot supply them because
// ParseAttributeValue masks them out.
ULONG AttributesFrom(const HostFileInfo& info, ULONG extendedBits) {
  ULONG attributes = extendedBits;
  if (S_ISDIR(info.mode)) attributes |= FILE_DIRECTORY;
  if (IsReadOnlyMode(info.mode)) attributes |= FILE_READONLY;
  return attributes;
}

std::string AttributeText(ULONG attributes) {
  char text[8];
  // Only the kept bits are written, as two hex digits after "0x", so hidden and system together
  // give "0x06", read back the same way by ParseAttributeValue.
  std::snprintf(text, sizeof text, "0x%02X", unsigned(attributes & kExtendedAttributeBits));
  return text;
}

// A file system without extended attributes (ENOTSUP, which is EOPNOTSUPP on Linux).
bool IsUnsupported(int error) {
  return error == ENOTSUP;
}

}  // namespace

int QueryHostFileInfo(const std::string& hostPath, HostFileInfo* info) {
  // AT_FDCWD makes a relative hostPath resolve against the working directory, and the path serves
  // as both the name and the extended-attribute path.
  return QueryHostFileInfo(AT_FDCWD, hostPath.c_str(), hostPath, info);
}

int QueryHostFileInfo(int directory, const char* name, const std::string& hostPath,
                      HostFileInfo* info) {
  struct statx host;
  unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  bool link = false;
  // Links are followed first; only on ENOENT is the name asked about again without following, so a
  // dangling link describes itself, and any other failure returns the first error number.
  // AT_NO_AUTOMOUNT keeps the query from mounting an automount point.
  if (statx(directory, name, AT_NO_AUTOMOUNT, mask, &host) != 0) {
    int error = errno;
    if (error != ENOENT ||
        statx(directory, name, AT_NO_AUTOMOUNT | AT_SYMLINK_NOFOLLOW, mask, &host) != 0) {
      return error;
    }
    link = true;  // a dangling symbolic link
  }
  FromStatx(host, info);
  // A dangling link gets no extended bits, since reading them by path would follow the link to
  // nothing.
  info->attributes = AttributesFrom(*info, link ? 0 : QueryExtendedAttributeBits(hostPath));
  return 0;
}

int QueryHostFileInfo(int descriptor, HostFileInfo* info) {
  struct statx host;
  // With AT_EMPTY_PATH and an empty name, statx describes the descriptor itself.
  if (statx(descriptor, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &host) != 0) {
    return errno;
  }
  FromStatx(host, info);
  info->attributes = AttributesFrom(*info, QueryExtendedAttributeBits(descriptor));
  return 0;
}

ULONG QueryExtendedAttributeBits(int descriptor) {
  char value[32];
  // fgetxattr returns -1 when the attribute is missing, unreadable or longer than the buffer, and
  // ParseAttributeValue turns that into 0.
  return ParseAttributeValue(
      value, fgetxattr(descriptor, kAttributesExtendedAttribute, value, sizeof value));
}

ULONG QueryExtendedAttributeBits(const std::string& hostPath) {
  char value[32];
  return ParseAttributeValue(
      value, getxattr(hostPath.c_str(), kAttributesExtendedAttribute, value, sizeof value));
}

APIRET StoreExtendedAttributeBits(const std::string& hostPath, ULONG attributes) {
  // With no kept bit set the attribute is removed, and an attribute already missing (ENODATA) or a
  // file system without them counts as success; setting a bit on such a file system does fail.
  if ((attributes & kExtendedAttributeBits) == 0) {
    if (removexattr(hostPath.c_str(), kAttributesExtendedAttribute) != 0 && errno != ENODATA &&
        !IsUnsupported(errno)) {
      return ErrorFromErrno(errno);
    }
    return NO_ERROR;
  }
  std::string text = AttributeText(attributes);
  if (setxattr(hostPath.c_str(), kAttributesExtendedAttribute, text.data(), text.size(), 0) != 0) {
    return ErrorFromErrno(errno);
  }
  return NO_ERROR;
}

APIRET StoreExtendedAttributeBits(int descriptor, ULONG attributes) {
  if ((attributes & kExtendedAttributeBits) == 0) {
    if (fremovexattr(descriptor, kAttributesExtendedAttribute) != 0 && errno != ENODATA &&
        !IsUnsupported(errno)) {
      return ErrorFromErrno(errno);
    }
    return NO_ERROR;
  }
  std::string text = AttributeText(attributes);
  if (fsetxattr(descriptor, kAttributesExtendedAttribute, text.data(), text.size(), 0) != 0) {
    return ErrorFromErrno(errno);
  }
  return NO_ERROR;
}

APIRET SetHostAttributes(const std::string& hostPath, ULONG attributes) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return ErrorFromErrno(errno);
  bool readOnly = (attributes & FILE_READONLY) != 0;
  // The mode is touched only when read-only actually changes, so the other permission bits stay:
  // 0644 made read-only becomes 0444, and 0444 cleared becomes 0644. Masking with 07777 drops the
  // file-type bits chmod does not take.
  if (readOnly != IsReadOnlyMode(info.st_mode)) {
    mode_t mode = info.st_mode & 07777;
    // Clearing read-only gives the owner write permission back.
    mode = readOnly ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (chmod(hostPath.c_str(), mode) != 0) return ErrorFromErrno(errno);
  }
  // The kept bits are stored even when the mode was left alone.
  return StoreExtendedAttributeBits(hostPath, attributes);
}

void ToOs2DateTime(const struct timespec& time, FDATE* date, FTIME* clock) {
  struct tm local = {};
  time_t seconds = time.tv_sec;
  // tm_year counts from 1900, so 80 is 1980; the clamp keeps year - 80 within 0..127, and a later
  // time becomes the last even second of 2107.
  if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) {
    local = {};
    local.tm_year = 80;
    local.tm_mday = 1;
  } else if (local.tm_year > 80 + 127) {
    local = {};
    local.tm_year = 80 + 127;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
  }
  date->year = USHORT(local.tm_year - 80);
  date->month = USHORT(local.tm_mon + 1);
  date->day = USHORT(local.tm_mday);
  clock->hours = USHORT(local.tm_hour);
  clock->minutes = USHORT(local.tm_min);
  // tm_sec reaches 60 on a leap second; capping it at 59 keeps twosecs within 0..29.
  clock->twosecs = USHORT((local.tm_sec > 59 ? 59 : local.tm_sec) / 2);
}

void FillFileStatus(const HostFileInfo& info, FILESTATUS3* status) {
  *status = {};
  ToOs2DateTime(info.creation, &status->fdateCreation, &status->ftimeCreation);
  ToOs2DateTime(info.lastAccess, &status->fdateLastAccess, &status->ftimeLastAccess);
  ToOs2DateTime(info.lastWrite, &status->fdateLastWrite, &status->ftimeLastWrite);
  unsigned long long size = S_ISDIR(info.mode) ? 0 : info.size;
  unsigned long long allocated = S_ISDIR(info.mode) ? 0 : info.allocated;
  if (allocated < size) allocated = size;  // sparse files still count in full
  // OS/2 sizes are 32 bits, so anything over 0xFFFFFFFF saturates rather than wrapping: a 5 GiB
  // file reports 0xFFFFFFFF.
  status->cbFile = size > 0xFFFFFFFFULL ? 0xFFFFFFFFu : ULONG(size);
  status->cbFileAlloc = allocated > 0xFFFFFFFFULL ? 0xFFFFFFFFu : ULONG(allocated);
  status->attrFile = info.attributes;
}

APIRET ErrorFromErrno(int error, APIRET notFound) {
  // Any error number not listed falls to ERROR_ACCESS_DENIED; ENOENT alone depends on the caller,
  // through notFound.
  switch (error) {
    case 0:
      return NO_ERROR;
    case ENOENT:
      return notFound;
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ESPIPE:
      return ERROR_SEEK_ON_DEVICE;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

APIRET MissingFileError(const std::string& hostPath) {
  // "/data/x.txt" tests "/data", "/x" tests "/", and a bare "x" tests "."; the file counts as
  // merely missing only when that parent is a directory.
  size_t slash = hostPath.find_last_of('/');
  std::string directory = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : hostPath.substr(0, slash);
  struct stat info;
  if (stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

bool HasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

}  // namespace os2files
