// The search of a pattern through every sub-directory of its directory, at any depth.
#pragma once

#include <string>

#include "found_count.h"
#include "report_sink.h"

namespace pefind {

// Scans the pattern's file part in every sub-directory of the pattern's directory (for a
// pattern without a directory part, of the current directory of the current drive): depth
// first, each directory's sub-directories before its own files. The pattern's own directory is
// left to the caller. Hidden and system directories are not entered, nor a sub-directory whose
// pattern would exceed the system's path length, nor a directory link that leads back into a
// directory the walk is inside. The walk keeps its own stack, so no tree is too deep for it.
void WalkSubdirectories(const std::string& pattern, FoundCount& count, lxinspect::ReportSink& sink);

}  // namespace pefind
