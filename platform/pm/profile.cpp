// The user and system profiles: INI-style text files named by USER_INI and SYSTEM_INI.
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmshl.h"

namespace {

// Strips spaces, tabs and carriage returns, so CRLF files read cleanly; an all-blank line becomes
// empty.
std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Looks key up in section app of the profile file named by the environment variable.
std::optional<std::string> LookUp(const char* variable, PCSZ app, PCSZ key) {
  const char* name = getenv(variable);
  if (name == nullptr || app == nullptr || key == nullptr) return std::nullopt;
  std::ifstream file(Os2HostPath(name));
  std::string line;
  bool inSection = false;
  while (std::getline(file, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      // Each header line switches the match on or off, so a section that appears twice is searched
      // in both places.
      inSection = strcasecmp(line.substr(1, line.size() - 2).c_str(), app) == 0;
      continue;
    }
    size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    if (strcasecmp(Trimmed(line.substr(0, equals)).c_str(), key) == 0)
      return Trimmed(line.substr(equals + 1));
  }
  return std::nullopt;
}

std::optional<std::string> Query(HINI hini, PCSZ app, PCSZ key) {
  // HINI_PROFILE asks the user profile first and falls back to the system profile.
  if (hini == HINI_PROFILE || hini == HINI_USERPROFILE) {
    if (auto value = LookUp("USER_INI", app, key)) return value;
  }
  if (hini == HINI_PROFILE || hini == HINI_SYSTEMPROFILE) return LookUp("SYSTEM_INI", app, key);
  return std::nullopt;
}

}  // namespace

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  std::optional<std::string> value = Query(hini, pszApp, pszKey);
  if (!value) return sDefault;
  // A value that is not a number gives 0 from strtol, not sDefault.
  return LONG(strtol(value->c_str(), nullptr, 10));
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  std::optional<std::string> value = Query(hini, pszApp, pszKey);
  if (!value && pszDefault == nullptr) return 0;
  std::string text = value ? *value : std::string(pszDefault);
  if (pBuffer == nullptr || cchBufferMax == 0) return 0;
  // Leaves room for the terminator, and the count returned includes it; "abc" into a 3-char buffer
  // gives "ab" and returns 3.
  size_t count = std::min<size_t>(text.size(), cchBufferMax - 1);
  memcpy(pBuffer, text.data(), count);
  static_cast<char*>(pBuffer)[count] = '\0';
  return ULONG(count + 1);
}
