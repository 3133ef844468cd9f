/*
 * Builds and takes apart OS/2-style path strings. JoinPath puts one separator between directory
 * and name, DirectoryOf cuts at the last separator of either kind, and ReplaceExtension swaps an
 * extension only after EqualIgnoringCase confirms it.
 */
#include "registry/os2_path.h"

#include <cctype>

namespace quorvex {

std::string JoinPath(std::string_view directory, std::string_view name) {
  // A directory holding "/" but no "\" is host style; "C:" or an empty directory holds neither and
  // gets "\".
  bool hostStyle = directory.find('/') != std::string_view::npos &&
                   directory.find('\\') == std::string_view::npos;
  std::string joined(directory);
  bool directoryEnds = !directory.empty() && IsPathSeparator(directory.back());
  bool nameStarts = !name.empty() && IsPathSeparator(name.front());
  // Example: "C:\A" and "b.dll" give "C:\A\b.dll"; "C:\A\" and "\b.dll" lose the name's leading
  // separator instead.
  if (directoryEnds && nameStarts) {
    name.remove_prefix(1);
  } else if (!directoryEnds && !nameStarts) {
    joined += hostStyle ? '/' : '\\';
  }
  joined += name;
  return joined;
}

std::optional<std::string> DirectoryOf(std::string_view path) {
  size_t last = path.find_last_of("\\/");
  if (last == std::string_view::npos) return std::nullopt;
  return std::string(path.substr(0, last));
}

std::string ReplaceExtension(std::string_view path, std::string_view expected,
                             std::string_view replacement) {
  // Example: "NPX.DLL" with expected "dll" and replacement "INI" gives "NPX.INI"; the dot itself
  // is kept.
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || !EqualIgnoringCase(path.substr(dot + 1), expected))
    return "";
  return std::string(path.substr(0, dot + 1)) + std::string(replacement);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace quorvex
