// Wine, the outside Win32 compatibility layer, and the prefix (its Win32 system folder) that
// hosted modules run in: made on first use in the user's cache directory, then reused.
#pragma once

#include <string>
#include <vector>

namespace os2host {

struct WineSetup {
  std::string wine;    // the wine64 program
  std::string prefix;  // the prefix directory, ready for use
  std::string error;   // why Wine cannot run here; empty when it can
};

// Finds Wine and makes the prefix if it is not there yet, reporting that once on standard error.
// Safe against other processes doing the same at the same time.
WineSetup PrepareWine();

// The environment variables every Wine process of ours gets: the prefix, and no debug output.
std::vector<std::string> WineVariables(const std::string& prefix);

// A host path as Win32 programs under Wine name it: Wine shows the host's root as drive Z:.
std::string WineDrivePath(std::string hostPath);

}  // namespace os2host
