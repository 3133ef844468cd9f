// Directory search: DosFindFirst, DosFindNext, DosFindClose with OS/2 wildcards and attributes.
#include "find.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files.h"
#include "host_paths.h"
#include "os2/doscalls.h"

namespace os2find {
namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// "*" matches any run of characters (dots included), "?" exactly one; case is ignored.
bool GlobMatch(std::string_view name, std::string_view pattern) {
  size_t n = 0, p = 0;
  size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++n;
      ++p;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

size_t Dots(std::string_view text) {
  return size_t(std::count(text.begin(), text.end(), '.'));
}

// Search attributes as OS/2 applies them: the low bits name the special attributes a match MAY
// have (hidden, system, directory; normal, read-only and archived entries always qualify), the
// bits shifted left by 8 the attributes it MUST have.
bool AttributesQualify(ULONG attributes, ULONG flAttribute) {
  constexpr ULONG kSpecial = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
  constexpr ULONG kAll = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
  ULONG mayHave = flAttribute & kSpecial;
  ULONG mustHave = (flAttribute >> 8) & kAll;
  return (attributes & kSpecial & ~mayHave) == 0 && (attributes & mustHave) == mustHave;
}

struct FoundEntry {
  std::string name;
  os2files::HostFileInfo info;
};

struct Search {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

constexpr HDIR kFirstCreatedHandle = 2;

class SearchTable {
 public:
  std::shared_ptr<Search> Find(HDIR handle) {
    std::lock_guard lock(guard_);
    auto found = searches_.find(handle);
    return found == searches_.end() ? nullptr : found->second;
  }
  bool Exists(HDIR handle) {
    std::lock_guard lock(guard_);
    return searches_.count(handle) != 0;
  }
  void Set(HDIR handle, std::shared_ptr<Search> search) {
    std::lock_guard lock(guard_);
    searches_[handle] = std::move(search);
  }
  // The lowest free handle above the system handle; 0 when none is left.
  HDIR Allocate(std::shared_ptr<Search> search) {
    std::lock_guard lock(guard_);
    HDIR next = kFirstCreatedHandle;
    for (const auto& [used, entry] : searches_) {
      if (used < next) continue;
      if (used != next) break;
      ++next;
    }
    if (next == HDIR_CREATE) return 0;
    searches_[next] = std::move(search);
    return next;
  }
  bool Remove(HDIR handle) {
    std::shared_ptr<Search> removed;
    std::lock_guard lock(guard_);
    auto found = searches_.find(handle);
    if (found == searches_.end()) return false;
    removed = std::move(found->second);
    searches_.erase(found);
    return true;
  }

 private:
  std::mutex guard_;
  std::map<HDIR, std::shared_ptr<Search>> searches_;
};

SearchTable& Searches() {
  static SearchTable* table = new SearchTable();  // lives as long as the process
  return *table;
}

std::string JoinHost(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string HostParent(const std::string& directory) {
  size_t slash = directory.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : directory.substr(0, slash);
}

bool NameOrder(const FoundEntry& a, const FoundEntry& b) {
  // "." and ".." lead, as OS/2 lists them; then names without regard to case, bytes breaking ties.
  bool aDots = a.name == "." || a.name == "..";
  bool bDots = b.name == "." || b.name == "..";
  if (aDots != bDots) return aDots;
  size_t length = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < length; ++i) {
    char x = AsciiLower(a.name[i]), y = AsciiLower(b.name[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

// False when an entry known to be a directory, or known not to be one, cannot qualify: the
// host names the kind of most entries as it lists them, which spares asking for the rest.
bool KindMayQualify(unsigned char type, ULONG flAttribute) {
  if (type == DT_UNKNOWN || type == DT_LNK) return true;  // a link is what it points at
  bool mayBeDirectory = (flAttribute & FILE_DIRECTORY) != 0;
  bool mustBeDirectory = ((flAttribute >> 8) & FILE_DIRECTORY) != 0;
  return type == DT_DIR ? mayBeDirectory : !mustBeDirectory;
}

// Lists the entries of hostDirectory that match pattern and flAttribute, in name order.
APIRET Collect(const std::string& hostDirectory, const std::string& pattern, ULONG flAttribute,
               std::vector<FoundEntry>* entries) {
  DIR* listing = opendir(hostDirectory.c_str());
  if (listing == nullptr) return os2files::ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && KindMayQualify(entry->d_type, flAttribute) &&
        MatchesPattern(name, pattern)) {
      names.push_back(name);
    }
  }
  // A directory other than the root of a drive lists itself and its parent.
  if (KindMayQualify(DT_DIR, flAttribute) && !os2host::IsDriveRoot(hostDirectory)) {
    if (MatchesPattern(".", pattern)) names.push_back(".");
    if (MatchesPattern("..", pattern)) names.push_back("..");
  }
  for (const std::string& name : names) {
    std::string path = name == "."    ? hostDirectory
                       : name == ".." ? HostParent(hostDirectory)
                                      : JoinHost(hostDirectory, name);
    bool listed = name != "." && name != "..";
    FoundEntry found{name, {}};
    if (os2files::QueryHostFileInfo(listed ? dirfd(listing) : AT_FDCWD,
                                    listed ? name.c_str() : path.c_str(), path, &found.info) != 0) {
      continue;  // vanished meanwhile
    }
    if (!AttributesQualify(found.info.attributes, flAttribute)) continue;
    entries->push_back(std::move(found));
  }
  closedir(listing);
  std::sort(entries->begin(), entries->end(), NameOrder);
  return NO_ERROR;
}

constexpr size_t kEntryHeader = offsetof(FILEFINDBUF3, achName);

size_t AlignedToFour(size_t size) {
  return (size + 3) & ~size_t(3);
}

// Copies as many entries as asked for and as fit into the buffer, chained by oNextEntryOffset.
APIRET Fill(Search& search, PVOID buffer, ULONG size, PULONG count) {
  ULONG wanted = *count;
  *count = 0;
  if (search.next >= search.entries.size()) return ERROR_NO_MORE_FILES;
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  size_t offset = 0;
  size_t previous = 0;
  size_t previousLength = 0;
  ULONG copied = 0;
  while (copied < wanted && search.next < search.entries.size()) {
    const FoundEntry& entry = search.entries[search.next];
    size_t length = kEntryHeader + entry.name.size() + 1;
    if (offset + length > size) break;
    if (copied > 0) {
      // Chain the previous entry to this one and clear the padding between them.
      ULONG link = ULONG(offset - previous);
      std::memcpy(bytes + previous + offsetof(FILEFINDBUF3, oNextEntryOffset), &link, sizeof link);
      std::memset(bytes + previous + previousLength, 0, offset - previous - previousLength);
    }
    FILESTATUS3 status;
    os2files::FillFileStatus(entry.info, &status);
    FILEFINDBUF3 record;
    record.oNextEntryOffset = 0;
    record.fdateCreation = status.fdateCreation;
    record.ftimeCreation = status.ftimeCreation;
    record.fdateLastAccess = status.fdateLastAccess;
    record.ftimeLastAccess = status.ftimeLastAccess;
    record.fdateLastWrite = status.fdateLastWrite;
    record.ftimeLastWrite = status.ftimeLastWrite;
    record.cbFile = status.cbFile;
    record.cbFileAlloc = status.cbFileAlloc;
    record.attrFile = status.attrFile;
    record.cchName = UCHAR(entry.name.size());
    std::memcpy(record.achName, entry.name.c_str(), entry.name.size() + 1);
    std::memcpy(bytes + offset, &record, length);
    previous = offset;
    previousLength = length;
    offset += AlignedToFour(length);
    ++copied;
    ++search.next;
  }
  if (copied == 0) return ERROR_BUFFER_OVERFLOW;
  *count = copied;
  return NO_ERROR;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (GlobMatch(name, pattern)) return true;
  // "NAME.*" takes names without an extension too: "*.*" matches every name, "WP*.*" "WPA".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      GlobMatch(name, pattern.substr(0, pattern.size() - 2))) {
    return true;
  }
  // "NAME." is a name without an extension: "*." matches "README" but not "A.TXT".
  if (!pattern.empty() && pattern.back() == '.' && pattern != "." && pattern != "..") {
    std::string_view stem = pattern.substr(0, pattern.size() - 1);
    return Dots(name) == Dots(stem) && GlobMatch(name, stem);
  }
  return false;
}

}  // namespace os2find

using namespace os2find;

OS2API APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                           ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel) {
  if (pszFileSpec == nullptr || phdir == nullptr || pfindbuf == nullptr || pcFileNames == nullptr ||
      *pcFileNames == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  HDIR handle = *phdir;
  if (handle != HDIR_CREATE && handle != HDIR_SYSTEM && !Searches().Exists(handle)) {
    return ERROR_INVALID_HANDLE;
  }
  std::string spec = pszFileSpec;
  if (spec.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  size_t separator = spec.find_last_of("\\/");
  if (separator == std::string::npos && spec.size() >= 2 && spec[1] == ':') separator = 1;
  std::string directory = separator == std::string::npos ? "." : spec.substr(0, separator + 1);
  std::string pattern = separator == std::string::npos ? spec : spec.substr(separator + 1);
  if (pattern.size() >= CCHMAXPATHCOMP) return ERROR_FILENAME_EXCED_RANGE;

  os2host::HostPath resolved = os2host::ResolvePath(directory);
  if (resolved.error != NO_ERROR) {
    return resolved.error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : resolved.error;
  }
  struct stat info;
  if (stat(resolved.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return ERROR_PATH_NOT_FOUND;
  }

  auto search = std::make_shared<Search>();
  if (!pattern.empty()) {
    if (APIRET error = Collect(resolved.path, pattern, flAttribute, &search->entries);
        error != NO_ERROR) {
      return error;
    }
  }
  APIRET result = Fill(*search, pfindbuf, cbBuf, pcFileNames);
  if (handle != HDIR_CREATE) {
    // An existing handle (the system handle included) is reused: its old search ends here, and
    // it stays open, to be closed by the caller, whatever this search found.
    Searches().Set(handle, search);
    return result;
  }
  // A failed search allocates no handle.
  if (result != NO_ERROR) return result;
  handle = Searches().Allocate(search);
  if (handle == 0) return ERROR_NO_MORE_SEARCH_HANDLES;
  *phdir = handle;
  return NO_ERROR;
}

OS2API APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  if (pfindbuf == nullptr || pcFilenames == nullptr || *pcFilenames == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  std::shared_ptr<Search> search = Searches().Find(hDir);
  if (search == nullptr) return ERROR_INVALID_HANDLE;
  return Fill(*search, pfindbuf, cbfindbuf, pcFilenames);
}

OS2API APIRET DosFindClose(HDIR hDir) {
  if (Searches().Remove(hDir) || hDir == HDIR_SYSTEM) return NO_ERROR;
  return ERROR_INVALID_HANDLE;
}
