// Directory search: DosFindFirst, DosFindNext, DosFindClose with OS/2 wildcards and attributes.
#include "platform/posix/find.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "platform/posix/file_systems.h"
#include "platform/posix/files.h"
#include "platform/posix/host_paths.h"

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
  bool described = false;  // info is complete, not only what qualified the entry
};

struct ClosesDirectory {
  void operator()(DIR* listing) const { closedir(listing); }
};

struct Search {
  Search(ULONG infoLevel, ULONG searchAttributes)
      : level(infoLevel), attributes(searchAttributes) {}
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  int Directory() const { return dirfd(listing.get()); }

  ULONG level;
  ULONG attributes;
  std::vector<FoundEntry> entries;
  size_t next = 0;
  // The entries the latest call handed out begin here.
  size_t delivered = 0;
  // The directory searched, held open as long as the search is, for OpenJustFound.
  std::string hostDirectory;
  std::unique_ptr<DIR, ClosesDirectory> listing;
  std::optional<bool> keepsFilesWhole;  // asked when first needed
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
  // An open search of hostDirectory whose latest call handed out an entry named name, and the
  // index of that entry.
  std::shared_ptr<Search> Delivering(std::string_view hostDirectory, std::string_view name,
                                     size_t* index) {
    std::lock_guard lock(guard_);
    for (const auto& [handle, search] : searches_) {
      if (search->hostDirectory != hostDirectory) continue;
      for (*index = search->delivered; *index < search->next; ++*index) {
        if (search->entries[*index].name == name) return search;
      }
    }
    return nullptr;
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

bool IsDots(std::string_view name) {
  return !name.empty() && name[0] == '.' &&
         (name.size() == 1 || (name.size() == 2 && name[1] == '.'));
}

bool NameOrder(std::string_view a, std::string_view b) {
  // "." and ".." lead, as OS/2 lists them; then names without regard to case, bytes breaking ties.
  bool aDots = IsDots(a);
  bool bDots = IsDots(b);
  if (aDots != bDots) return aDots;
  size_t length = std::min(a.size(), b.size());
  size_t i = 0;
  // Equal bytes are equal in any case: they are passed over eight at a time, which spares a
  // sweep of a tree, whose names share long prefixes, 7% of its instructions.
  for (; i + 8 <= length; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little)
        i += size_t(std::countr_zero(x ^ y)) / 8;
      break;
    }
  }
  for (; i < length; ++i) {
    if (a[i] == b[i]) continue;
    char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// A pipe, socket or device.
bool IsSpecialKind(mode_t mode) {
  return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

// An entry as the listing names it.
struct Listed {
  std::string name;
  unsigned char type;
};

// False when an entry known to be a directory, or known not to be one, cannot qualify: the
// host names the kind of most entries as it lists them, which spares asking for the rest (a
// sweep of a tree would take half as long again).
bool KindMayQualify(unsigned char type, ULONG flAttribute) {
  if (type == DT_UNKNOWN || type == DT_LNK) return true;  // a link is what it points at
  // An OS/2 directory holds files and directories only. Pipes, sockets and devices are never
  // handed out: opening one can block or act on the device.
  if (IsSpecialKind(DTTOIF(type))) return false;
  bool mayBeDirectory = (flAttribute & FILE_DIRECTORY) != 0;
  bool mustBeDirectory = ((flAttribute >> 8) & FILE_DIRECTORY) != 0;
  return type == DT_DIR ? mayBeDirectory : !mustBeDirectory;
}

// Whether qualifying an entry of a search at FIL_NAMESONLY needs the attributes kept in the
// extended attribute: a search that may not match hidden or system entries, or must match one of
// those or an archived entry.
bool NeedsExtendedBits(ULONG flAttribute) {
  constexpr ULONG kKept = os2files::kExtendedAttributeBits;
  ULONG mayHave = flAttribute & (FILE_HIDDEN | FILE_SYSTEM);
  ULONG mustHave = (flAttribute >> 8) & kKept;
  return mayHave != (FILE_HIDDEN | FILE_SYSTEM) || mustHave != 0;
}

// What a search learns of an entry. At FIL_NAMESONLY that is its kind from the listing and only
// the attributes that decide whether it qualifies; an entry whose kind the listing does not
// tell, and any entry of a search that must match read-only ones, is asked about in full.
int QueryEntry(const Search& search, unsigned char type, ULONG flAttribute, FoundEntry* found) {
  bool kindKnown = type != DT_UNKNOWN && type != DT_LNK;
  bool whole = search.level == FIL_STANDARD || !kindKnown || ((flAttribute >> 8) & FILE_READONLY);
  if (!whole) {
    found->info.mode = DTTOIF(type);
    found->info.attributes = type == DT_DIR ? FILE_DIRECTORY : 0;
    if (!NeedsExtendedBits(flAttribute)) return 0;
  }
  const std::string& name = found->name;
  std::string path = name == "."    ? search.hostDirectory
                     : name == ".." ? HostParent(search.hostDirectory)
                                    : JoinHost(search.hostDirectory, name);
  if (!whole) {
    found->info.attributes |= os2files::QueryExtendedAttributeBits(path);
    return 0;
  }
  // "." and ".." are asked about by their paths, the rest by name in the directory held open.
  found->described = true;
  bool inListing = !IsDots(name);
  return os2files::QueryHostFileInfo(inListing ? search.Directory() : AT_FDCWD,
                                     inListing ? name.c_str() : path.c_str(), path, &found->info);
}

// Lists the entries of hostDirectory that match pattern and flAttribute into the search, in name
// order; the search holds the directory open from then on.
APIRET Collect(const std::string& hostDirectory, const std::string& pattern, ULONG flAttribute,
               Search& search) {
  DIR* listing = opendir(hostDirectory.c_str());
  if (listing == nullptr) return os2files::ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
  search.hostDirectory = hostDirectory;
  search.listing.reset(listing);
  std::vector<FoundEntry>* entries = &search.entries;
  std::vector<Listed> names;
  while (dirent* entry = readdir(listing)) {
    std::string_view name = entry->d_name;
    if (!IsDots(name) && KindMayQualify(entry->d_type, flAttribute) &&
        MatchesPattern(name, pattern)) {
      names.push_back({std::string(name), entry->d_type});
    }
  }
  // A directory other than the root of a drive lists itself and its parent.
  bool dot = MatchesPattern(".", pattern);
  bool dotDot = MatchesPattern("..", pattern);
  if ((dot || dotDot) && KindMayQualify(DT_DIR, flAttribute) &&
      !os2host::IsDriveRoot(hostDirectory)) {
    if (dot) names.push_back({".", DT_DIR});
    if (dotDot) names.push_back({"..", DT_DIR});
  }
  // Put in order by reference, which moves less than the entries themselves (sorting the entries
  // would cost a sweep 3% more instructions).
  std::vector<Listed*> order;
  order.reserve(names.size());
  for (Listed& listed : names) order.push_back(&listed);
  std::sort(order.begin(), order.end(),
            [](const Listed* a, const Listed* b) { return NameOrder(a->name, b->name); });
  entries->reserve(names.size());
  for (Listed* listed : order) {
    FoundEntry found;
    found.name = std::move(listed->name);
    if (QueryEntry(search, listed->type, flAttribute, &found) != 0) {
      continue;  // vanished meanwhile
    }
    if (IsSpecialKind(found.info.mode)) continue;  // reached through a link
    if (!AttributesQualify(found.info.attributes, flAttribute)) continue;
    entries->push_back(std::move(found));
  }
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
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  size_t offset = 0;
  size_t previous = 0;
  size_t previousLength = 0;
  ULONG copied = 0;
  search.delivered = search.next;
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
    // The record's fixed part, then its name, written in place.
    FILEFINDBUF3 record;
    std::memset(&record, 0, kEntryHeader);
    if (search.level == FIL_STANDARD) {
      FILESTATUS3 status;
      os2files::FillFileStatus(entry.info, &status);
      record.fdateCreation = status.fdateCreation;
      record.ftimeCreation = status.ftimeCreation;
      record.fdateLastAccess = status.fdateLastAccess;
      record.ftimeLastAccess = status.ftimeLastAccess;
      record.fdateLastWrite = status.fdateLastWrite;
      record.ftimeLastWrite = status.ftimeLastWrite;
      record.cbFile = status.cbFile;
      record.cbFileAlloc = status.cbFileAlloc;
      record.attrFile = status.attrFile;
    }
    record.cchName = UCHAR(entry.name.size());
    std::memcpy(bytes + offset, &record, kEntryHeader);
    std::memcpy(bytes + offset + kEntryHeader, entry.name.c_str(), entry.name.size() + 1);
    previous = offset;
    previousLength = length;
    offset += AlignedToFour(length);
    ++copied;
    ++search.next;
  }
  if (copied == 0) {
    return search.next >= search.entries.size() ? ERROR_NO_MORE_FILES : ERROR_BUFFER_OVERFLOW;
  }
  *count = copied;
  return NO_ERROR;
}

}  // namespace

std::optional<FoundFile> OpenJustFound(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return std::nullopt;
  std::string_view path = hostPath;
  std::string_view directory = slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
  const char* name = hostPath.c_str() + slash + 1;
  size_t index = 0;
  std::shared_ptr<Search> search = Searches().Delivering(directory, name, &index);
  if (search == nullptr) return std::nullopt;
  const FoundEntry& entry = search->entries[index];
  if (!S_ISREG(entry.info.mode)) return std::nullopt;
  int descriptor;
  do {
    descriptor = openat(search->Directory(), name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return std::nullopt;
  os2files::UniqueDescriptor opened(descriptor);
  if (entry.described) return FoundFile{std::move(opened), off_t(entry.info.size), false};
  if (!search->keepsFilesWhole) {
    search->keepsFilesWhole = os2files::KeepsFilesWhole(search->Directory());
  }
  return FoundFile{std::move(opened), 0, *search->keepsFilesWhole};
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*") return true;  // the commonest pattern, which every name matches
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
  if (ulInfoLevel != FIL_STANDARD && ulInfoLevel != FIL_NAMESONLY) return ERROR_INVALID_LEVEL;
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

  // A directory that exists as written is its own look-up: it is listed at once, and only one
  // that cannot be listed so is looked up component by component (which would cost a sweep of a
  // tree 0.7% more instructions).
  auto search = std::make_shared<Search>(ulInfoLevel, flAttribute);
  os2host::HostPath resolved = os2host::WrittenPath(directory);
  APIRET listed = ERROR_PATH_NOT_FOUND;
  if (resolved.error == NO_ERROR && !pattern.empty()) {
    listed = Collect(resolved.path, pattern, flAttribute, *search);
  }
  if (listed != NO_ERROR) {
    resolved = os2host::ResolvePath(directory);
    if (resolved.error != NO_ERROR) {
      return resolved.error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : resolved.error;
    }
    listed = pattern.empty() ? NO_ERROR : Collect(resolved.path, pattern, flAttribute, *search);
  }
  // A listing shows that the directory is one; the host is asked only where there is none.
  if (pattern.empty() || listed != NO_ERROR) {
    struct stat info;
    if (stat(resolved.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      return ERROR_PATH_NOT_FOUND;
    }
    if (listed != NO_ERROR) return listed;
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
