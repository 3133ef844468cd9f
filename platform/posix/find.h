// Directory search helpers shared by the search and file services and their tests.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace os2find {

struct FoundFile {
  int descriptor;
  // Where the file ends, as far as the search knows: its size when found (0 when the search did
  // not ask for it), or that a read that stops short has met the end, as on file systems that
  // keep their files whole.
  off_t size;
  bool shortReadEnds;
};

// Opens for reading a regular file that the latest call of an open search in this process has
// handed out, relative to the directory the search holds open (or hands over the open the search
// made to read its attributes). Nothing when hostPath names no such file or the open fails, so
// that the caller takes the path.
std::optional<FoundFile> OpenJustFound(const std::string& hostPath);

// OS/2 wildcard matching of one name (exported for the tests of the layer): "*" matches any run of
// characters (dots included), "?" exactly one character, letter case is ignored; a pattern ending
// in ".*" also matches names without an extension ("*.*" matches every name), and one ending in "."
// matches names without one ("*." matches "README", not "A.TXT").
__attribute__((visibility("default"))) bool MatchesPattern(std::string_view name,
                                                           std::string_view pattern);

}  // namespace os2find
