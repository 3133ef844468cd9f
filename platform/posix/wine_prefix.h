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

// Finds Wine and makes the prefix if it is not there yet, saying on standard error when that
// starts and ends. At a prefix's first use in this process it is checked, and made again when it
// does not work. Safe against other processes doing the same at the same time.
WineSetup PrepareWine();

// Waits a few seconds at most for the prefix's Wine server to end: one that is shutting down
// refuses the Wine programs that connect meanwhile.
void AwaitWineServerEnd(const WineSetup& setup);

// The environment variables every Wine process of ours gets: the prefix, and no debug output.
std::vector<std::string> WineVariables(const std::string& prefix);

// A host path as Win32 programs under Wine name it: Wine shows the host's root as drive Z:.
std::string WineDrivePath(std::string hostPath);

}  // namespace os2host
