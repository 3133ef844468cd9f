#include "registry/plugin_scanner.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "registry/description_reader.h"
#include "registry/os2_path.h"
#include "registry/probe_worker.h"

namespace quorvex {
namespace {

// The loader names a module it failed on in a buffer of this size.
constexpr ULONG kFailedNameSize = 226;

constexpr std::array<const char*, 3> kEntryPoints = {"NP_GetEntryPoints", "NP_Initialize",
                                                     "NP_Shutdown"};

// The platform runs a module's own code while loading and freeing it under its fault guard and
// turns a fault there into ERROR_PROTECTION_VIOLATION; an initialisation routine that reports
// failure is a failure code like any other.
bool LoadFaulted(APIRET guard, APIRET result) {
  return guard != NO_ERROR || result == ERROR_PROTECTION_VIOLATION;
}
bool FreeFaulted(APIRET guard, APIRET result) {
  return guard != NO_ERROR || result == ERROR_PROTECTION_VIOLATION;
}

// A loaded candidate, freed and reported when the probe is over.
class Candidate {
 public:
  Candidate(HMODULE module, const std::string& path, ScanReport& report)
      : module_(module), path_(path), report_(report) {}
  Candidate(const Candidate&) = delete;
  Candidate& operator=(const Candidate&) = delete;
  ~Candidate() {
    APIRET result = NO_ERROR;
    HMODULE module = module_;
    APIRET guard = RunGuarded([&] { result = DosFreeModule(module); });
    if (FreeFaulted(guard, result)) {
      report_.WriteLine("Exception in " + path_);
    } else if (result != NO_ERROR) {
      report_.WriteLine("Can't free " + path_ + " Error: " + std::to_string(result));
    }
  }

  HMODULE Get() const { return module_; }

 private:
  HMODULE module_;
  const std::string& path_;
  ScanReport& report_;
};

enum class Lookup { kFound, kMissing, kFaulted };

Lookup LookUpEntryPoints(HMODULE module, const std::string& path, ScanReport& report) {
  // One guard for the three look-ups: in the order given, up to the first one missing.
  size_t found = 0;
  APIRET guard = RunGuarded([&] {
    for (; found < kEntryPoints.size(); ++found) {
      PFN function = nullptr;
      if (DosQueryProcAddr(module, 0, kEntryPoints[found], &function) != NO_ERROR ||
          function == nullptr)
        break;
    }
  });
  if (guard != NO_ERROR) {
    report.WriteLine("Exception in " + path);
    return Lookup::kFaulted;
  }
  if (found < kEntryPoints.size()) {
    report.WriteLine(path + " entry point not found!");
    return Lookup::kMissing;
  }
  return Lookup::kFound;
}

// A directory search, closed on every path.
class Search {
 public:
  // Starts the search; the first match, if any, is in Found().
  APIRET Start(const std::string& pattern) {
    ULONG count = 1;
    // Ordinary files only: hidden, system and directory entries are not asked for.
    APIRET result = DosFindFirst(pattern.c_str(), &handle_, FILE_NORMAL, &found_, sizeof found_,
                                 &count, FIL_STANDARD);
    open_ = result == NO_ERROR;
    return result;
  }
  bool Next() {
    ULONG count = 1;
    return DosFindNext(handle_, &found_, sizeof found_, &count) == NO_ERROR && count == 1;
  }
  const FILEFINDBUF3& Found() const { return found_; }
  ~Search() {
    if (open_) DosFindClose(handle_);
  }

 private:
  HDIR handle_ = HDIR_CREATE;
  FILEFINDBUF3 found_{};
  bool open_ = false;
};

}  // namespace

std::unique_ptr<PluginRecord> ProbePluginModule(const std::string& path, ScanReport& report,
                                                bool verbose) {
  char failedName[kFailedNameSize] = "";
  HMODULE module = NULLHANDLE;
  APIRET result = NO_ERROR;
  APIRET guard = RunGuarded(
      [&] { result = DosLoadModule(failedName, sizeof failedName, path.c_str(), &module); });
  if (LoadFaulted(guard, result)) {
    report.WriteLine("Exception in " + path);
    return nullptr;
  }
  if (result != NO_ERROR) {
    report.WriteLine("Can't load " + path + " Error: " + std::to_string(result));
    return nullptr;
  }
  Candidate candidate(module, path, report);
  if (LookUpEntryPoints(candidate.Get(), path, report) != Lookup::kFound) return nullptr;
  report.WriteLine("");
  report.WriteLine(path + " is a plug-in");

  std::unique_ptr<PluginRecord> record =
      ReadWin32Description(candidate.Get(), verbose ? &report : nullptr);
  if (record) {
    record->SetIsWin32();
  } else {
    report.WriteLine(path + " is not a Win32 plug-in!");
    record = ReadOS2Description(candidate.Get());
    if (!record) {
      report.WriteLine(path + " is not an OS/2 plug-in!");
      return nullptr;
    }
  }
  record->SetModulePath(path.empty() ? Text() : Text(path));
  report.WriteLine(path + " done.");
  return record;
}

bool ScanPluginDirectory(std::string_view dir, std::string_view mask, PluginList& list,
                         ScanReport& report, bool verbose, uint32_t probeTimeoutSeconds) {
  if (dir.empty()) return false;
  std::string pattern = JoinPath(dir, mask);
  Search search;
  APIRET result = search.Start(pattern);
  if (result == ERROR_NO_MORE_FILES) return true;
  if (result != NO_ERROR) return false;
  std::vector<std::string> paths;
  do {
    paths.push_back(JoinPath(dir, search.Found().achName));
  } while (search.Next());
  ProbeWorker(probeTimeoutSeconds)
      .ProbeAll(paths, report, verbose, [&list](std::unique_ptr<PluginRecord> record) {
        list.push_back(std::move(record));
      });
  return true;
}

}  // namespace quorvex
