#include "pefind/search_plan.h"

#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lxinspect/file_search.h"
#include "pefind/directory_location.h"
#include "pefind/search_path.h"
#include "platform/os2/doscalls.h"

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

}  // namespace

SearchPlan PlanSearch(const std::string& pattern, bool subdirectories) {
  const std::size_t namePosition = lxinspect::NamePosition(pattern);
  SearchPlan plan;
  plan.filePart = pattern.substr(namePosition);
  const std::string ownPart = pattern.substr(0, namePosition);
  std::optional<std::string> ownLocation = DirectoryLocation(ownPart);
  if (subdirectories) {
    // A bare pattern is walked from the current directory, with full paths. When the current
    // directory lies on no drive, the walk goes on relative to it.
    const std::string start = namePosition != 0 ? ownPart : CurrentDirectoryPart().value_or("");
    const char separator = SeparatorFor(start);
    // The directories reached so far: a directory link to one of them leads nowhere new.
    std::unordered_set<std::string> reached;
    if (ownLocation) reached.insert(*ownLocation);
    std::vector<Level> path;
    path.push_back(Enter(start, ownLocation));
    while (!path.empty()) {
      Level& level = path.back();
      if (level.next == level.subdirectories.size()) {
        // Its sub-directories are done; the directory itself follows, except for the start.
        SearchPlan::Directory finished{std::move(level.directory), std::move(level.location)};
        path.pop_back();
        if (!path.empty()) plan.directories.push_back(std::move(finished));
        continue;
      }
      std::string directory = level.directory + level.subdirectories[level.next++] + separator;
      // Every pattern below this directory is longer still.
      if (!FitsPathLimit(directory + plan.filePart)) continue;
      std::optional<std::string> location = DirectoryLocation(directory);
      // A directory whose location cannot be told could not be searched either.
      if (!location || !reached.insert(*location).second) continue;
      path.push_back(Enter(std::move(directory), std::move(location)));
    }
  }
  plan.directories.push_back({ownPart, std::move(ownLocation)});
  return plan;
}

}  // namespace pefind
