// Mapping between OS/2 paths and host file names, shared by the file, search and module services.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "os2/os2def.h"

namespace os2host {

struct HostPath {
  std::string path;  // host file name
  APIRET error;      // NO_ERROR when path is usable
};

// Resolves an OS/2 path ("C:\A\B", "\A", "A\B", "/a/b") to a host file name. Existing
// components are matched without regard to ASCII letter case (an exact match wins); the rest
// are kept as written, so a file can be created under its given name.
HostPath ResolvePath(std::string_view os2Path);

// The OS/2 form of a host file name: "X:\..." under a mapped drive, the host name otherwise.
std::string Os2FormOf(const std::string& hostPath);

// The drive (1 = A:) whose host directory holds the working directory, 0 when none does.
ULONG CurrentDrive();

// The host directory of a drive (1 = A:), if mapped.
std::optional<std::string> DriveRoot(ULONG drive);

// ASCII letter case is ignored, as by OS/2 file systems.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace os2host
