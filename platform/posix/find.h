// What the directory search offers the file services and the tests of the layer.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/os2/os2def.h"
#include "platform/posix/unique_descriptor.h"

namespace os2find {

// The hand-off from a search to the DosOpen that usually follows it, which spares a sweep of a
// large tree a walk along each file's path and an fstat per file.
struct FoundFile {
  os2files::UniqueDescriptor descriptor;  // open for reading
  off_t size;          // when found, where the search read the entry in full; else 0
  bool shortReadEnds;  // a read that stops short has met the end (KeepsFilesWhole)
};

// Opens a regular file that the latest call of an open search in this process has handed out,
// relative to the directory the search holds open. Nothing when hostPath names no such file or
// the open fails, so that the caller takes the path. Exported for the tests of the layer.
OS2EXT std::optional<FoundFile> OpenJustFound(const std::string& hostPath);

// OS/2 wildcard matching of one name (exported for the tests of the layer): "*" matches any run of
// characters (dots included), "?" exactly one character, letter case is ignored; a pattern ending
// in ".*" also matches names without an extension ("*.*" matches every name), and one ending in "."
// matches names without one ("*." matches "README", not "A.TXT").
OS2EXT bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace os2find
