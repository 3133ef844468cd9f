// The directories a pattern search scans: the pattern's own, and with /s every sub-directory of
// it, at any depth.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pefind {

struct SearchPlan {
  struct Directory {
    std::string part;                     // directory part, "" or ending with its separator
    std::optional<std::string> location;  // the directory's identity; nothing when unknown
  };
  std::string filePart;  // the pattern's file part, used unchanged in every directory
  // In the order they are scanned; the pattern's own directory part last.
  std::vector<Directory> directories;
};

// With subdirectories, every sub-directory of the pattern's directory (for a pattern without a
// directory part, of the current directory of the current drive) comes first: depth first,
// each directory's sub-directories before the directory itself. Each real directory is taken
// once, the first time the walk reaches it, however many directory links lead to it, so a walk
// costs what the tree's real directories cost. Hidden and system directories are not entered,
// nor a sub-directory whose pattern would exceed the system's path length. The walk keeps its
// own stack, so no tree is too deep for it.
SearchPlan PlanSearch(const std::string& pattern, bool subdirectories);

}  // namespace pefind
