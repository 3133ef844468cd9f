#include "host_paths.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <mutex>
#include <vector>

#include "os2/os2ext.h"

namespace os2host {
namespace {

constexpr size_t kDriveCount = 26;

// Drive letter -> canonical host directory, parsed from OS2_DRIVES ("C:=/srv/c;D:=/mnt/d").
struct DriveMap {
  std::string source;
  std::array<std::string, kDriveCount> roots;
};

std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

DriveMap ParseDriveMap(const char* text) {
  DriveMap map;
  if (text == nullptr) {
    map.roots[2] = "/";
    return map;
  }
  map.source = text;
  std::string_view rest = map.source;
  while (!rest.empty()) {
    size_t end = rest.find(';');
    std::string_view item = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (item.size() < 4 || item[1] != ':' || item[2] != '=' || !std::isalpha(uint8_t(item[0])))
      continue;
    size_t drive = size_t(std::toupper(uint8_t(item[0])) - 'A');
    map.roots[drive] = Canonical(std::string(item.substr(3)));
  }
  return map;
}

const DriveMap& Drives() {
  static std::mutex guard;
  static DriveMap map = ParseDriveMap(getenv("OS2_DRIVES"));
  static bool parsedUnset = getenv("OS2_DRIVES") == nullptr;
  std::lock_guard lock(guard);
  const char* now = getenv("OS2_DRIVES");
  // Tests change the map at run time; follow the environment.
  if ((now == nullptr) != parsedUnset || (now != nullptr && map.source != now)) {
    map = ParseDriveMap(now);
    parsedUnset = now == nullptr;
  }
  return map;
}

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

// Length of the drive root as a prefix of hostPath, or npos when it is not under it.
size_t RootPrefix(const std::string& root, const std::string& hostPath) {
  if (root.empty()) return std::string::npos;
  if (root == "/") return 1;
  if (hostPath.compare(0, root.size(), root) != 0) return std::string::npos;
  if (hostPath.size() == root.size()) return root.size();
  if (hostPath[root.size()] != '/') return std::string::npos;
  return root.size() + 1;
}

// Drive whose root is the longest prefix of hostPath; 0 when none.
ULONG DriveOf(const std::string& hostPath, size_t* prefix) {
  const DriveMap& map = Drives();
  ULONG best = 0;
  size_t bestLength = 0;
  for (size_t i = 0; i < kDriveCount; ++i) {
    size_t length = RootPrefix(map.roots[i], hostPath);
    if (length != std::string::npos && (best == 0 || map.roots[i].size() > bestLength)) {
      best = ULONG(i + 1);
      bestLength = map.roots[i].size();
      if (prefix != nullptr) *prefix = length;
    }
  }
  return best;
}

// Appends the components of text; ".." never removes one of the first floor components.
void SplitComponents(std::string_view text, std::vector<std::string>& components,
                     size_t floor) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (part == "..") {
      if (components.size() > floor) components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.emplace_back(part);
    }
    start = end + 1;
  }
}

// The entry of directory whose name equals name without regard to case; exact match first.
std::string MatchComponent(const std::string& directory, const std::string& name,
                           bool* exists) {
  std::string candidate = directory == "/" ? "/" + name : directory + "/" + name;
  struct stat info;
  if (lstat(candidate.c_str(), &info) == 0) {
    *exists = true;
    return name;
  }
  *exists = false;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return name;
  std::string found = name;
  while (dirent* entry = readdir(listing)) {
    if (SameNameIgnoringCase(entry->d_name, name)) {
      found = entry->d_name;
      *exists = true;
      break;
    }
  }
  closedir(listing);
  return found;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  }
  return true;
}

ULONG CurrentDrive() { return DriveOf(WorkingDirectory(), nullptr); }

std::optional<std::string> DriveRoot(ULONG drive) {
  if (drive < 1 || drive > kDriveCount) return std::nullopt;
  const std::string& root = Drives().roots[drive - 1];
  if (root.empty()) return std::nullopt;
  return root;
}

HostPath ResolvePath(std::string_view os2Path) {
  if (os2Path.empty()) return {"", ERROR_FILE_NOT_FOUND};
  if (os2Path.size() >= CCHMAXPATH) return {"", ERROR_FILENAME_EXCED_RANGE};
  std::string root = "/";
  std::string base;
  std::string_view rest = os2Path;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (!std::isalpha(uint8_t(rest[0]))) return {"", ERROR_INVALID_DRIVE};
    ULONG drive = ULONG(std::toupper(uint8_t(rest[0])) - 'A' + 1);
    std::optional<std::string> driveRoot = DriveRoot(drive);
    if (!driveRoot) return {"", ERROR_INVALID_DRIVE};
    rest.remove_prefix(2);
    bool rooted = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    root = *driveRoot;
    // Without a leading separator the path continues the current directory of that drive.
    base = !rooted && drive == CurrentDrive() ? WorkingDirectory() : root;
  } else {
    if (std::optional<std::string> driveRoot = DriveRoot(CurrentDrive())) root = *driveRoot;
    base = rest[0] == '\\' || rest[0] == '/' ? root : WorkingDirectory();
  }

  std::vector<std::string> components;
  SplitComponents(root, components, 0);
  size_t rootCount = components.size();
  components.clear();
  SplitComponents(base, components, 0);
  SplitComponents(rest, components, rootCount);

  std::string host = "/";
  bool exists = true;
  for (size_t i = 0; i < components.size(); ++i) {
    std::string name = components[i];
    if (exists) name = MatchComponent(host, name, &exists);
    host = host == "/" ? "/" + name : host + "/" + name;
  }
  return {host, NO_ERROR};
}

std::string Os2FormOf(const std::string& hostPath) {
  size_t prefix = 0;
  ULONG drive = DriveOf(hostPath, &prefix);
  if (drive == 0) return hostPath;
  std::string os2 = std::string(1, char('A' + drive - 1)) + ":\\";
  for (size_t i = prefix; i < hostPath.size(); ++i) os2 += hostPath[i] == '/' ? '\\' : hostPath[i];
  return os2;
}

}  // namespace os2host

std::string Os2HostPath(const std::string& os2Path) {
  os2host::HostPath resolved = os2host::ResolvePath(os2Path);
  return resolved.error == NO_ERROR ? resolved.path : std::string();
}

std::string Os2PathFromHost(const std::string& hostPath) { return os2host::Os2FormOf(hostPath); }
