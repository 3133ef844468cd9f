// Where a directory really is. Directory links let one directory appear under many names, and
// the walk must know when a name leads back into a directory it is already inside.
#pragma once

#include <optional>
#include <string>

namespace pefind {

// A text that is equal for every name of the same directory; nothing when the directory cannot
// be reached. directoryPart is a search's directory part ("C:\A\", "D:", "a/b/" or nothing).
std::optional<std::string> DirectoryLocation(const std::string& directoryPart);

}  // namespace pefind
