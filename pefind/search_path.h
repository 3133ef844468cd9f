// The paths a search builds: a directory part ("C:\PLUGINS\", "D:", "/srv/plugins/" or nothing)
// followed by a name, never longer than the system's path length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/os2/os2def.h"

namespace pefind {

// The longest path the system can name, without its terminator.
inline constexpr std::size_t kMaxPathLength = CCHMAXPATH - 1;

inline bool FitsPathLimit(std::string_view path) {
  return path.size() <= kMaxPathLength;
}

// The separator that ends a directory joined below directoryPart: "\", unless the directory is
// written with "/" alone, so that a host path stays a host path.
inline char SeparatorFor(std::string_view directoryPart) {
  const bool slashesOnly = directoryPart.find('/') != std::string_view::npos &&
                           directoryPart.find('\\') == std::string_view::npos;
  return slashesOnly ? '/' : '\\';
}

}  // namespace pefind
