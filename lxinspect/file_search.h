// Directory searches as the inspection programs make them: file names that are patterns, the
// directory part that found names are joined to, and a search that is closed on every path.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os2/os2def.h"

namespace lxinspect {

// A file name is a pattern when it holds "?" or "*" anywhere.
bool IsPattern(std::string_view name);

// Where the names a search finds go in the pattern: after its last "\" or "/", else after its
// last ":", else at the start.
std::size_t NamePosition(std::string_view pattern);

// Hands the name of every entry that matches pattern and the search attributes to visit, in
// the order of the search. A pattern that matches nothing, or a directory that cannot be
// searched, visits nothing.
void ForEachMatch(const std::string& pattern, ULONG attributes,
                  const std::function<void(std::string_view name)>& visit);

}  // namespace lxinspect
