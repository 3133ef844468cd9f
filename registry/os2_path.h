// Splitting and joining OS/2 paths the way the system writes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

inline bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// Joins a directory and a name with exactly one separator between them: "\" unless the
// directory is written with "/" alone, so that a host path stays a host path.
std::string JoinPath(std::string_view directory, std::string_view name);

// The directory part of a path (up to its last separator, without it); none without one.
std::optional<std::string> DirectoryOf(std::string_view path);

// The path with the text after its last "." replaced; empty when that text is not `expected`
// (letter case ignored) or there is no ".".
std::string ReplaceExtension(std::string_view path, std::string_view expected,
                             std::string_view replacement);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace quorvex
