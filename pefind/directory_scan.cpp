#include "directory_scan.h"

#include "file_search.h"
#include "os2/doscalls.h"
#include "pe_signature.h"
#include "search_path.h"

namespace pefind {

void ScanDirectory(const std::string& pattern, FoundCount& count, lxinspect::ReportSink& sink) {
  const std::string directory = pattern.substr(0, lxinspect::NamePosition(pattern));
  lxinspect::ForEachMatch(pattern, FILE_READONLY | FILE_ARCHIVED, [&](std::string_view name) {
    std::string path;
    path.reserve(directory.size() + name.size());
    path += directory;
    path += name;
    if (!FitsPathLimit(path) || !IsPeFile(path)) return;
    ++count;
    sink.Line(path);
  });
}

}  // namespace pefind
