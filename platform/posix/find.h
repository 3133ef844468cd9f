// Directory search helpers shared with the tests of the layer.
#pragma once

#include <string_view>

namespace os2find {

// OS/2 wildcard matching of one name (exported for the tests of the layer): "*" matches any run of
// characters (dots included), "?" exactly one character, letter case is ignored; a pattern ending
// in ".*" also matches names without an extension ("*.*" matches every name), and one ending in "."
// matches names without one ("*." matches "README", not "A.TXT").
__attribute__((visibility("default"))) bool MatchesPattern(std::string_view name,
                                                           std::string_view pattern);

}  // namespace os2find
