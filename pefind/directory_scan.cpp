#include "directory_scan.h"

#include "file_search.h"
#include "os2/doscalls.h"
#include "os2/os2ext.h"
#include "pe_signature.h"
#include "search_path.h"

namespace pefind {

void ScanDirectory(const std::string& pattern, FoundFiles& found, lxinspect::ReportSink& sink) {
  const std::string directory = pattern.substr(0, lxinspect::NamePosition(pattern));
  lxinspect::ForEachMatch(pattern, FILE_READONLY | FILE_ARCHIVED, [&](std::string_view name) {
    std::string path;
    path.reserve(directory.size() + name.size());
    path += directory;
    path += name;
    if (!FitsPathLimit(path) || !IsPeFile(path)) return;
    // Only PE files are asked for their identity: they are few among the files a search reads.
    std::string identity = Os2FileIdentity(path);
    if (!identity.empty() && !found.identities.insert(std::move(identity)).second) return;
    ++found.count;
    sink.Line(path);
  });
}

}  // namespace pefind
