/*
 * Reads a host file whole as raw bytes, giving none when it cannot be opened or reading fails.
 */
#include "tools/rescomp/script.h"

#include <fstream>
#include <sstream>

namespace rescomp {

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return contents.str();
}

}  // namespace rescomp
