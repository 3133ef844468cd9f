#include "subdirectory_walk.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "directory_location.h"
#include "directory_scan.h"
#include "file_search.h"
#include "os2/doscalls.h"
#include "search_path.h"

namespace pefind {
namespace {

// One directory on the path from the start directory down to the one being walked.
struct Level {
  std::string directory;                // directory part, ends with its separator
  std::optional<std::string> location;  // nothing when it cannot be told
  std::vector<std::string> subdirectories;
  std::size_t next = 0;
};

// "X:\CURRENT\DIR\" for the current drive; nothing when the current directory lies on no drive
// of the system.
std::optional<std::string> CurrentDirectoryPart() {
  ULONG drive = 0;
  ULONG drives = 0;
  if (DosQueryCurrentDisk(&drive, &drives) != NO_ERROR || drive < 1 || drive > 26) {
    return std::nullopt;
  }
  BYTE directory[CCHMAXPATH] = {};
  ULONG length = sizeof directory;
  if (DosQueryCurrentDir(drive, directory, &length) != NO_ERROR) return std::nullopt;
  std::string part{static_cast<char>('A' + drive - 1), ':', '\\'};
  part += reinterpret_cast<const char*>(directory);
  // At the root the directory is empty; the part keeps a single separator.
  if (part.back() != '\\') part += '\\';
  return part;
}

std::vector<std::string> Subdirectories(const std::string& directory) {
  std::vector<std::string> names;
  // Directories only, and of those not the hidden and system ones.
  lxinspect::ForEachMatch(directory + "*", FILE_DIRECTORY | MUST_HAVE_DIRECTORY,
                          [&names](std::string_view name) {
                            if (name != "." && name != "..") names.emplace_back(name);
                          });
  return names;
}

Level Enter(std::string directory, std::optional<std::string> location) {
  Level level;
  level.location = std::move(location);
  level.subdirectories = Subdirectories(directory);
  level.directory = std::move(directory);
  return level;
}

// A directory whose location cannot be told could not be searched either; one already on the
// path would lead the walk round in a circle.
bool MayEnter(const std::vector<Level>& path, const std::optional<std::string>& location) {
  return location && std::none_of(path.begin(), path.end(), [&location](const Level& level) {
           return level.location == location;
         });
}

}  // namespace

void WalkSubdirectories(const std::string& pattern, FoundCount& count,
                        lxinspect::ReportSink& sink) {
  const std::size_t namePosition = lxinspect::NamePosition(pattern);
  const std::string filePart = pattern.substr(namePosition);
  // A bare pattern is walked from the current directory, with full paths. When the current
  // directory lies on no drive, the walk goes on relative to it.
  const std::string start =
      namePosition != 0 ? pattern.substr(0, namePosition) : CurrentDirectoryPart().value_or("");
  const char separator = SeparatorFor(start);

  std::vector<Level> path;
  path.push_back(Enter(start, DirectoryLocation(start)));
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.subdirectories.size()) {
      // Its sub-directories are done; its own files follow, except for the start directory's.
      const std::string finished = std::move(level.directory);
      path.pop_back();
      if (!path.empty()) ScanDirectory(finished + filePart, count, sink);
      continue;
    }
    std::string directory = level.directory + level.subdirectories[level.next++] + separator;
    // Every pattern below this directory is longer still.
    if (!FitsPathLimit(directory + filePart)) continue;
    std::optional<std::string> location = DirectoryLocation(directory);
    if (!MayEnter(path, location)) continue;
    path.push_back(Enter(std::move(directory), std::move(location)));
  }
}

}  // namespace pefind
