// Mapping between OS/2 paths and host file names, shared by the file, search and module services.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/os2/os2def.h"

namespace os2host {

struct HostPath {
  std::string path;  // host file name
  APIRET error;      // NO_ERROR when path is usable
};

// Resolves an OS/2 path to a host file name:
//   "C:\A\B", "C:/A/B"  a drive of the map (OS2_DRIVES; unset or empty: C: is "/");
//   "C:A"               relative to the current directory of drive C:;
//   "\A\B"              the root of the current drive (the host root when the working
//                       directory lies on no mapped drive);
//   "/a/b"              a host path, as typed on a command line: it stays a host path, so
//                       that the OS/2 form of a name outside every drive resolves back to it;
//   "A\B", "A/B"        relative to the working directory.
// "\" and "/" both separate components; "." is dropped and ".." never climbs above the root of a
// drive. Existing components are matched without regard to ASCII letter case (an exact match
// wins, else the first match in byte order); the rest are kept as written, so that a file can be
// created under its given name. Errors: ERROR_FILE_NOT_FOUND for an empty path,
// ERROR_INVALID_DRIVE for an unmapped drive, ERROR_FILENAME_EXCED_RANGE when the path or its
// full OS/2 form reaches 260 characters or a component exceeds 255.
HostPath ResolvePath(std::string_view os2Path);

// The host file name of an OS/2 path with every component as written, without look-ups: what
// ResolvePath gives whenever that name exists. Same errors as ResolvePath.
HostPath WrittenPath(std::string_view os2Path);

// The OS/2 form of a host file name: "X:\..." under a mapped drive (the longest root wins), the
// host name otherwise.
std::string Os2FormOf(const std::string& hostPath);

// The host working directory.
std::string WorkingDirectory();

// The drive (1 = A:) whose host directory holds the working directory, 0 when none does.
ULONG CurrentDrive();

// The drive (1 = A:) whose host directory holds hostPath, 0 when none does.
ULONG DriveOfHostPath(const std::string& hostPath);

// The host directory of a drive (1 = A:), if mapped.
std::optional<std::string> DriveRoot(ULONG drive);

// Bit 0 for A: ... bit 25 for Z:, set for every mapped drive.
ULONG MappedDriveBits();

// True when hostDirectory is the root of a mapped drive or the host root.
bool IsDriveRoot(const std::string& hostDirectory);

// The current directory of a drive as a host directory: the working directory for the current
// drive, else the directory last made current on that drive (DosSetCurrentDir "X:\..."), else
// the drive's root. Empty when the drive is not mapped.
std::string DriveCurrentDirectory(ULONG drive);

// Remembers hostDirectory as the current directory of a drive that is not the current one.
void RememberDriveDirectory(ULONG drive, const std::string& hostDirectory);

// ASCII letter case is ignored, as by OS/2 file systems.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace os2host
