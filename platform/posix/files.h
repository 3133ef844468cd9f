// What the file, search and directory services share: file attributes, file information in
// OS/2 form, and the translation of host errors into OS/2 result codes.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/os2/doscalls.h"

namespace os2files {

// The extended attribute that holds the OS/2 attributes a host file system has no place for:
// hidden, system and archived. Its value is the attribute bits as text ("0x06"); a single
// binary byte is read as well.
inline constexpr char kAttributesExtendedAttribute[] = "user.os2.attributes";

// The attribute bits kept in kAttributesExtendedAttribute.
inline constexpr ULONG kExtendedAttributeBits = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;

// What the host knows of a file, in the form the OS/2 services need.
struct HostFileInfo {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  unsigned long long size = 0;
  unsigned long long allocated = 0;
  struct timespec creation = {};
  struct timespec lastAccess = {};
  struct timespec lastWrite = {};
  ULONG attributes = 0;
};

// Reads the information of a path (links followed; a dangling link describes itself).
// Returns 0 or the host error number.
int QueryHostFileInfo(const std::string& hostPath, HostFileInfo* info);
// The same for the entry name of an open directory (or of the working directory for AT_FDCWD)
// whose full host path is hostPath: the host looks up one name instead of a whole path.
int QueryHostFileInfo(int directory, const char* name, const std::string& hostPath,
                      HostFileInfo* info);
// Reads the information of an open descriptor.
int QueryHostFileInfo(int descriptor, HostFileInfo* info);
// The bits of kExtendedAttributeBits kept for a path (links followed): 0 where none are kept or
// they cannot be read.
ULONG QueryExtendedAttributeBits(const std::string& hostPath);
// The same for an open descriptor.
ULONG QueryExtendedAttributeBits(int descriptor);

// True when the mode carries no write permission at all: OS/2's read-only attribute.
inline bool IsReadOnlyMode(mode_t mode) {
  return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Stores the hidden, system and archived bits of attributes (removes the extended attribute
// when none is set). Returns NO_ERROR or an OS/2 error.
APIRET StoreExtendedAttributeBits(const std::string& hostPath, ULONG attributes);
APIRET StoreExtendedAttributeBits(int descriptor, ULONG attributes);

// Sets all attributes of a path: read-only through the mode, the rest through
// StoreExtendedAttributeBits. The directory bit is ignored.
APIRET SetHostAttributes(const std::string& hostPath, ULONG attributes);

// OS/2 date and time of a host time (local time; clamped to 1980-01-01 .. 2107-12-31).
void ToOs2DateTime(const struct timespec& time, FDATE* date, FTIME* time2);

// Fills a FILESTATUS3 in OS/2 form (a directory has size 0).
void FillFileStatus(const HostFileInfo& info, FILESTATUS3* status);

// OS/2 result code for a host error number; notFound is what ENOENT means in the context.
APIRET ErrorFromErrno(int error, APIRET notFound = ERROR_FILE_NOT_FOUND);

// ERROR_FILE_NOT_FOUND when the directory of hostPath exists, else ERROR_PATH_NOT_FOUND.
APIRET MissingFileError(const std::string& hostPath);

// The last component of an OS/2 or host path (a drive letter alone dropped).
std::string LastComponent(const std::string& path);
// The host directory that holds hostPath ("." for a bare name).
std::string HostDirectoryOf(const std::string& hostPath);
bool IsDirectory(const std::string& hostPath);

// True when an open handle of this process refers to the file (device, inode).
bool IsOpenInProcess(dev_t device, ino_t inode);

// True when the name holds an OS/2 wildcard ("*" or "?").
bool HasWildcard(const std::string& text);

}  // namespace os2files
