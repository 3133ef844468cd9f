/*
 * Explains in words why an OS/2 path cannot serve as a file or a directory. The path is resolved
 * to its host path and checked with stat, and an empty string means no problem was found.
 */
#include "platform/os2/path_problem.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/posix/host_paths.h"

std::string Os2PathProblem(const std::string& os2Path, Os2PathUse use) {
  os2host::HostPath resolved = os2host::ResolvePath(os2Path);
  if (resolved.error == ERROR_FILENAME_EXCED_RANGE)
    return "File name too long (an OS/2 path has at most " + std::to_string(CCHMAXPATH - 1) +
           " characters)";
  // Every other resolution failure reads as a missing file.
  if (resolved.error != NO_ERROR) return strerror(ENOENT);
  struct stat info;
  if (stat(resolved.path.c_str(), &info) != 0) return strerror(errno);
  if (use == Os2PathUse::File && S_ISDIR(info.st_mode)) return strerror(EISDIR);
  if (use == Os2PathUse::Directory && !S_ISDIR(info.st_mode)) return strerror(ENOTDIR);
  return std::string();
}
