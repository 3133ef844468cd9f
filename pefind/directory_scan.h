// One directory's share of a pattern search: the ordinary files that match the pattern and are
// PE files, each listed by the pattern's directory part and its name.
#pragma once

#include <string>

#include "lxinspect/report_sink.h"
#include "pefind/found_count.h"

namespace pefind {

// Hidden and system files and directories are not matched; read-only and archived files are.
// Lists and adds to found the PE files that found does not hold yet.
void ScanDirectory(const std::string& pattern, FoundFiles& found, lxinspect::ReportSink& sink);

}  // namespace pefind
