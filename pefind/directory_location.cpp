#include "pefind/directory_location.h"

#include "platform/os2/os2ext.h"

namespace pefind {

std::optional<std::string> DirectoryLocation(const std::string& directoryPart) {
  // "." makes every directory part a complete path.
  std::string identity = Os2FileIdentity(directoryPart + ".");
  if (identity.empty()) return std::nullopt;
  return identity;
}

}  // namespace pefind
