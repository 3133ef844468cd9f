#include "directory_location.h"

#include <filesystem>
#include <system_error>

#include "os2/os2ext.h"

namespace pefind {

std::optional<std::string> DirectoryLocation(const std::string& directoryPart) {
  // The system's own names know nothing of links; the host file name behind the path does,
  // once every link in it is resolved. "." makes every directory part a complete path.
  const std::string hostPath = Os2HostPath(directoryPart + ".");
  if (hostPath.empty()) return std::nullopt;
  std::error_code error;
  const std::filesystem::path location = std::filesystem::canonical(hostPath, error);
  if (error) return std::nullopt;
  return location.string();
}

}  // namespace pefind
