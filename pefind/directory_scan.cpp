#include "pefind/directory_scan.h"

#include "lxinspect/file_search.h"
#include "pefind/pe_signature.h"
#include "pefind/search_path.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace pefind {

namespace {

// Whether the file has the hidden or the system attribute; true also when it cannot be asked,
// as for a file that is gone.
bool IsHiddenOrSystem(const std::string& path) {
  FILESTATUS3 status{};
  if (DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
    return true;
  }
  return (status.attrFile & (FILE_HIDDEN | FILE_SYSTEM)) != 0;
}

}  // namespace

void ScanDirectory(const std::string& pattern, FoundFiles& found, lxinspect::ReportSink& sink) {
  const std::string directory = pattern.substr(0, lxinspect::NamePosition(pattern));
  // Hidden and system files are left out, but the search is not asked to leave them out: it
  // would ask every file for its attributes, while only a PE file is listed and needs asking.
  constexpr ULONG kEveryFile = FILE_READONLY | FILE_ARCHIVED | FILE_HIDDEN | FILE_SYSTEM;
  lxinspect::ForEachMatch(pattern, kEveryFile, [&](std::string_view name) {
    std::string path;
    path.reserve(directory.size() + name.size());
    path += directory;
    path += name;
    if (!FitsPathLimit(path) || !IsPeFile(path) || IsHiddenOrSystem(path)) return;
    // Only PE files are asked for their identity: they are few among the files a search reads.
    std::string identity = Os2FileIdentity(path);
    if (!identity.empty() && !found.identities.insert(std::move(identity)).second) return;
    ++found.count;
    sink.Line(path);
  });
}

}  // namespace pefind
