#include "platform/posix/host_paths.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/os2/os2ext.h"

namespace os2host {
namespace {

constexpr size_t kDriveCount = 26;
constexpr size_t kMaximumComponent = CCHMAXPATHCOMP - 1;

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string JoinHost(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// Removes ".", "..", doubled and trailing separators of an absolute host path.
std::string NormalHostPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal;
  for (std::string_view part : parts) {
    normal += '/';
    normal += part;
  }
  return normal.empty() ? "/" : normal;
}

std::string CurrentWorkingDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

// The canonical form of a drive root: absolute, symbolic links resolved where it exists.
std::string CanonicalRoot(std::string_view written) {
  std::string absolute(written);
  if (absolute.empty() || absolute[0] != '/')
    absolute = JoinHost(CurrentWorkingDirectory(), written);
  char resolved[PATH_MAX];
  if (realpath(absolute.c_str(), resolved) != nullptr) return resolved;
  return NormalHostPath(absolute);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Drive letter -> canonical host directory, parsed from OS2_DRIVES ("C:=/srv/c;D:=/mnt/d").
struct DriveMap {
  bool fromEnvironment = false;
  std::string source;
  std::array<std::string, kDriveCount> roots;
  // The drives with a root (0 = A:), so that every open of a file does not walk all 26.
  std::vector<size_t> mapped;
};

std::shared_ptr<const DriveMap> ParseDriveMap(const char* text) {
  auto map = std::make_shared<DriveMap>();
  if (text == nullptr || *text == '\0') {
    map->roots[2] = "/";
    map->mapped = {2};
    return map;
  }
  map->fromEnvironment = true;
  map->source = text;
  std::string_view rest = map->source;
  while (!rest.empty()) {
    size_t end = rest.find(';');
    std::string_view item = Trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (item.size() < 4 || !IsAsciiLetter(item[0]) || item[1] != ':' || item[2] != '=') continue;
    std::string_view root = Trimmed(item.substr(3));
    if (root.empty()) continue;
    map->roots[size_t(AsciiUpper(item[0]) - 'A')] = CanonicalRoot(root);
  }
  for (size_t drive = 0; drive < kDriveCount; ++drive) {
    if (!map->roots[drive].empty()) map->mapped.push_back(drive);
  }
  return map;
}

std::mutex stateGuard;

// The map follows the environment, so that tests can change it at run time.
std::shared_ptr<const DriveMap> Drives() {
  static std::shared_ptr<const DriveMap> map;
  const char* now = getenv("OS2_DRIVES");
  bool set = now != nullptr && *now != '\0';
  std::lock_guard lock(stateGuard);
  if (map == nullptr || map->fromEnvironment != set || (set && map->source != now)) {
    map = ParseDriveMap(now);
  }
  return map;
}

// Directories last made current on drives other than the current one.
std::array<std::string, kDriveCount>& RememberedDirectories() {
  static std::array<std::string, kDriveCount> directories;
  return directories;
}

// Length of the drive root as a prefix of hostPath, or npos when it is not under it.
size_t RootPrefix(const std::string& root, const std::string& hostPath) {
  if (root.empty() || hostPath.empty() || hostPath[0] != '/') return std::string::npos;
  if (root == "/") return 1;
  if (hostPath.compare(0, root.size(), root) != 0) return std::string::npos;
  if (hostPath.size() == root.size()) return root.size();
  if (hostPath[root.size()] != '/') return std::string::npos;
  return root.size() + 1;
}

// Drive whose root is the longest prefix of hostPath; 0 when none.
ULONG DriveOf(const DriveMap& map, const std::string& hostPath, size_t* prefix) {
  ULONG best = 0;
  size_t bestLength = 0;
  for (size_t i : map.mapped) {
    size_t length = RootPrefix(map.roots[i], hostPath);
    if (length != std::string::npos && (best == 0 || map.roots[i].size() > bestLength)) {
      best = ULONG(i + 1);
      bestLength = map.roots[i].size();
      if (prefix != nullptr) *prefix = length;
    }
  }
  return best;
}

// The host path with symbolic links resolved as far as it exists.
std::string CanonicalHostPath(const std::string& hostPath) {
  char resolved[PATH_MAX];
  if (realpath(hostPath.c_str(), resolved) != nullptr) return resolved;
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return hostPath;
  if (realpath(hostPath.substr(0, slash).c_str(), resolved) == nullptr) return hostPath;
  return JoinHost(resolved, std::string_view(hostPath).substr(slash + 1));
}

// Appends the components of text to host ("/A/B", empty for none), counting them in count;
// ".." never removes one of the first floor components. Built in place, since every open of a
// file goes through here.
APIRET AppendComponents(std::string_view text, std::string& host, size_t& count, size_t floor) {
  const char* next = text.data();
  const char* const end = next + text.size();
  while (next < end) {
    const char* part = next;
    while (next < end && !IsSeparator(*next)) ++next;
    size_t length = size_t(next - part);
    ++next;
    if (length == 0 || (length == 1 && part[0] == '.')) continue;
    if (length == 2 && part[0] == '.' && part[1] == '.') {
      if (count > floor) {
        host.resize(host.find_last_of('/'));
        --count;
      }
      continue;
    }
    if (length > kMaximumComponent) return ERROR_FILENAME_EXCED_RANGE;
    host.push_back('/');
    host.append(part, length);
    ++count;
  }
  return NO_ERROR;
}

// The entry of directory whose name equals name without regard to case: the exact name when it
// exists, else the first such entry in byte order (so the choice does not depend on the order
// in which the directory lists its entries).
std::string MatchComponent(const std::string& directory, const std::string& name, bool* exists) {
  struct stat info;
  if (lstat(JoinHost(directory, name).c_str(), &info) == 0) {
    *exists = true;
    return name;
  }
  *exists = false;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return name;
  std::string found = name;
  while (dirent* entry = readdir(listing)) {
    if (SameNameIgnoringCase(entry->d_name, name) && (!*exists || entry->d_name < found)) {
      found = entry->d_name;
      *exists = true;
    }
  }
  closedir(listing);
  return found;
}

std::string Os2Form(const DriveMap& map, const std::string& hostPath) {
  size_t prefix = 0;
  ULONG drive = DriveOf(map, hostPath, &prefix);
  if (drive == 0) return hostPath;
  std::string os2(3 + hostPath.size() - prefix, '\\');
  os2[0] = char('A' + drive - 1);
  os2[1] = ':';
  std::replace_copy(hostPath.begin() + std::ptrdiff_t(prefix), hostPath.end(), os2.begin() + 3, '/',
                    '\\');
  if (os2.size() > 3 && os2.back() == '\\') os2.pop_back();
  return os2;
}

// The length of Os2Form(map, hostPath), told without making it: every open asks for it.
size_t Os2FormLength(const DriveMap& map, const std::string& hostPath) {
  size_t prefix = 0;
  ULONG drive = DriveOf(map, hostPath, &prefix);
  if (drive == 0) return hostPath.size();
  size_t length = 3 + hostPath.size() - prefix;
  bool endsWithSeparator = hostPath.back() == '/' || hostPath.back() == '\\';
  return length > 3 && endsWithSeparator ? length - 1 : length;
}

// The host path, or ERROR_FILENAME_EXCED_RANGE when its full OS/2 form is too long.
HostPath WithinLimit(const DriveMap& map, std::string host) {
  if (Os2FormLength(map, host) >= CCHMAXPATH) return {"", ERROR_FILENAME_EXCED_RANGE};
  return {std::move(host), NO_ERROR};
}

std::string CurrentDirectoryOf(const DriveMap& map, ULONG drive) {
  const std::string& root = map.roots[drive - 1];
  if (root.empty()) return std::string();
  std::string working = CurrentWorkingDirectory();
  if (DriveOf(map, working, nullptr) == drive) return working;
  std::string remembered;
  {
    std::lock_guard lock(stateGuard);
    remembered = RememberedDirectories()[drive - 1];
  }
  struct stat info;
  if (!remembered.empty() && RootPrefix(root, remembered) != std::string::npos &&
      stat(remembered.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return remembered;
  }
  return root;
}

// The directory part of the last path mapped whose host form depends on the drive map alone (a
// host path, or a path from the root of a drive), with that host form: the files of one
// directory, opened one after another, need its components walked once.
struct MappedDirectory {
  std::shared_ptr<const DriveMap> map;
  std::string written;
  std::string host;  // empty for the host root
};

MappedDirectory& LastMappedDirectory() {
  thread_local MappedDirectory last;
  return last;
}

// A last component that maps to itself: no separator, not "." or "..", not too long.
bool IsPlainComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= kMaximumComponent;
}

// The host path of an OS/2 path with its components as written; the limit of the full name is
// left to the caller.
APIRET WrittenHostPath(const std::shared_ptr<const DriveMap>& map, std::string_view os2Path,
                       std::string* host) {
  if (os2Path.empty()) return ERROR_FILE_NOT_FOUND;
  if (os2Path.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  std::string root = "/";
  std::string base;
  std::string_view rest = os2Path;
  bool dependsOnMapAlone = false;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (!IsAsciiLetter(rest[0])) return ERROR_INVALID_DRIVE;
    ULONG drive = ULONG(AsciiUpper(rest[0]) - 'A' + 1);
    root = map->roots[drive - 1];
    if (root.empty()) return ERROR_INVALID_DRIVE;
    rest.remove_prefix(2);
    bool rooted = !rest.empty() && IsSeparator(rest[0]);
    // Without a leading separator the path continues the current directory of that drive.
    base = rooted ? root : CurrentDirectoryOf(*map, drive);
    dependsOnMapAlone = rooted;
  } else if (rest[0] == '/') {
    base = "/";  // a host path
    dependsOnMapAlone = true;
  } else {
    std::string working = CurrentWorkingDirectory();
    if (ULONG drive = DriveOf(*map, working, nullptr); drive != 0) root = map->roots[drive - 1];
    base = rest[0] == '\\' ? root : working;
  }

  std::string_view name;
  if (dependsOnMapAlone) {
    size_t start = rest.size();
    while (start > 0 && !IsSeparator(rest[start - 1])) --start;
    if (IsPlainComponent(rest.substr(start))) name = rest.substr(start);
  }
  std::string_view directory = os2Path.substr(0, os2Path.size() - name.size());
  MappedDirectory& mapped = LastMappedDirectory();
  if (!name.empty() && mapped.map == map && mapped.written == directory) {
    host->reserve(mapped.host.size() + 1 + name.size());
    host->assign(mapped.host);
  } else {
    rest.remove_suffix(name.size());
    std::string rootPath;
    size_t rootCount = 0;
    AppendComponents(root, rootPath, rootCount, 0);
    host->clear();
    host->reserve(base.size() + os2Path.size() + 1);
    size_t count = 0;
    AppendComponents(base, *host, count, 0);
    if (count < rootCount) rootCount = count;
    if (APIRET error = AppendComponents(rest, *host, count, rootCount); error != NO_ERROR) {
      return error;
    }
    if (!name.empty()) mapped = {map, std::string(directory), *host};
  }
  if (!name.empty()) {
    host->push_back('/');
    host->append(name);
  }
  if (host->empty()) *host = "/";
  return NO_ERROR;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string WorkingDirectory() {
  return CurrentWorkingDirectory();
}

ULONG CurrentDrive() {
  return DriveOf(*Drives(), CurrentWorkingDirectory(), nullptr);
}

ULONG DriveOfHostPath(const std::string& hostPath) {
  std::shared_ptr<const DriveMap> map = Drives();
  ULONG drive = DriveOf(*map, hostPath, nullptr);
  return drive != 0 ? drive : DriveOf(*map, CanonicalHostPath(hostPath), nullptr);
}

std::optional<std::string> DriveRoot(ULONG drive) {
  if (drive < 1 || drive > kDriveCount) return std::nullopt;
  std::string root = Drives()->roots[drive - 1];
  if (root.empty()) return std::nullopt;
  return root;
}

ULONG MappedDriveBits() {
  std::shared_ptr<const DriveMap> map = Drives();
  ULONG bits = 0;
  for (size_t i = 0; i < kDriveCount; ++i) {
    if (!map->roots[i].empty()) bits |= ULONG(1) << i;
  }
  return bits;
}

bool IsDriveRoot(const std::string& hostDirectory) {
  std::string normal = NormalHostPath(hostDirectory);
  if (normal == "/") return true;
  std::shared_ptr<const DriveMap> map = Drives();
  for (const std::string& root : map->roots) {
    if (root == normal) return true;
  }
  // A root reached through a link is the same directory: asking the host for two directories
  // costs less than resolving every link along the path.
  struct stat directory;
  if (stat(normal.c_str(), &directory) != 0) return false;
  for (const std::string& root : map->roots) {
    struct stat rootInfo;
    if (!root.empty() && stat(root.c_str(), &rootInfo) == 0 &&
        rootInfo.st_dev == directory.st_dev && rootInfo.st_ino == directory.st_ino) {
      return true;
    }
  }
  return false;
}

std::string DriveCurrentDirectory(ULONG drive) {
  if (drive < 1 || drive > kDriveCount) return std::string();
  return CurrentDirectoryOf(*Drives(), drive);
}

void RememberDriveDirectory(ULONG drive, const std::string& hostDirectory) {
  if (drive < 1 || drive > kDriveCount) return;
  std::lock_guard lock(stateGuard);
  RememberedDirectories()[drive - 1] = hostDirectory;
}

HostPath WrittenPath(std::string_view os2Path) {
  std::shared_ptr<const DriveMap> map = Drives();
  std::string host;
  if (APIRET error = WrittenHostPath(map, os2Path, &host); error != NO_ERROR) return {"", error};
  return WithinLimit(*map, std::move(host));
}

HostPath ResolvePath(std::string_view os2Path) {
  std::shared_ptr<const DriveMap> map = Drives();
  std::string written;
  if (APIRET error = WrittenHostPath(map, os2Path, &written); error != NO_ERROR) {
    return {"", error};
  }
  // Where every component exists as written each one is its own exact match: one lstat settles
  // what a look-up per component would.
  struct stat info;
  if (lstat(written.c_str(), &info) == 0) return WithinLimit(*map, std::move(written));
  // The written path is "/" or "/A/B" without empty, "." or ".." components.
  std::string host = "/";
  bool exists = true;
  for (size_t start = 1; start < written.size();) {
    size_t end = std::min(written.find('/', start), written.size());
    std::string name = written.substr(start, end - start);
    if (exists) name = MatchComponent(host, name, &exists);
    host = JoinHost(host, name);
    start = end + 1;
  }
  return WithinLimit(*map, std::move(host));
}

std::string Os2FormOf(const std::string& hostPath) {
  std::shared_ptr<const DriveMap> map = Drives();
  if (hostPath.empty() || hostPath[0] != '/') return hostPath;
  std::string normal = NormalHostPath(hostPath);
  if (DriveOf(*map, normal, nullptr) == 0) {
    std::string canonical = CanonicalHostPath(normal);
    if (DriveOf(*map, canonical, nullptr) != 0) normal = canonical;
  }
  return Os2Form(*map, normal);
}

}  // namespace os2host

std::string Os2HostPath(const std::string& os2Path) {
  os2host::HostPath resolved = os2host::ResolvePath(os2Path);
  return resolved.error == NO_ERROR ? resolved.path : std::string();
}

std::string Os2PathFromHost(const std::string& hostPath) {
  return os2host::Os2FormOf(hostPath);
}

std::string Os2LinkTarget(const std::string& os2Path) {
  os2host::HostPath resolved = os2host::ResolvePath(os2Path);
  if (resolved.error != NO_ERROR) return os2Path;
  std::string host = resolved.path;
  bool followed = false;
  // As many links as the host itself follows in one look-up.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    char target[4096];
    ssize_t length = readlink(host.c_str(), target, sizeof target - 1);
    if (length <= 0) break;
    std::string next(target, size_t(length));
    if (next[0] != '/') {
      size_t slash = host.find_last_of('/');
      next = host.substr(0, slash == std::string::npos ? 0 : slash + 1) + next;
    }
    host = os2host::NormalHostPath(next);
    followed = true;
  }
  return followed ? os2host::Os2FormOf(host) : os2Path;
}

std::string Os2FileIdentity(const std::string& os2Path) {
  // A name that exists as written needs no look-up.
  os2host::HostPath written = os2host::WrittenPath(os2Path);
  struct stat info;
  if (written.error != NO_ERROR) return std::string();
  if (stat(written.path.c_str(), &info) != 0) {
    // Only a name that is missing as written may exist in another letter case; one that meets
    // too many links, or is too long, is no nearer by a look-up of every component.
    if (errno != ENOENT && errno != ENOTDIR) return std::string();
    os2host::HostPath resolved = os2host::ResolvePath(os2Path);
    if (resolved.error != NO_ERROR || stat(resolved.path.c_str(), &info) != 0) return std::string();
  }
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}
