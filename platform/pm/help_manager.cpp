// The headless help manager: help instances are windows of a class of their own; each
// application window may have one associated.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "platform/os2/doscalls.h"
#include "platform/pm/window_class.h"
#include "platform/pm/window_table.h"

namespace pm {
namespace {

// Application window -> the help instance that serves it.
std::map<HWND, HWND>& Associations() {
  // Never freed, so lookups stay valid during static destruction.
  static auto* associations = new std::map<HWND, HWND>;
  return *associations;
}

const std::string& HelpInstanceClassName() {
  // Help instances are recognised only by this class name, which IsHelpInstance compares with a
  // window's.
  static const std::string name = "#" + std::to_string(kHelpInstanceClass);
  return name;
}

bool IsHelpInstance(HWND hwnd) {
  const Window* window = FindWindow(hwnd);
  return window != nullptr && window->className == HelpInstanceClassName();
}

bool IsFile(const std::string& path) {
  FILESTATUS3 status{};
  // A directory with the name does not count as found.
  return DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
         (status.attrFile & FILE_DIRECTORY) == 0;
}

// A name with a directory is taken as it is written; a bare name is looked for in the current
// directory, then in the directories of HELP.
bool LibraryFound(const std::string& name) {
  // For "APP.HLP" with HELP set to "C:\HELP;D:\DOCS\", the search tries APP.HLP, then
  // C:\HELP\APP.HLP, then D:\DOCS\APP.HLP.
  if (IsFile(name)) return true;
  // A slash, backslash or drive colon anywhere in the name means the name is not searched for.
  if (name.find_first_of("\\/:") != std::string::npos) return false;
  const char* help = std::getenv("HELP");
  std::istringstream directories(help != nullptr ? help : "");
  for (std::string directory; std::getline(directories, directory, ';');) {
    // Empty entries, as between ";;", are skipped. A backslash is added only when the entry does
    // not already end in a separator.
    if (directory.empty()) continue;
    char last = directory.back();
    if (IsFile(directory + (last == '\\' || last == '/' ? "" : "\\") + name)) return true;
  }
  return false;
}

}  // namespace
}  // namespace pm

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
  (void)hab;
  if (phinit == nullptr) {
    pm::SetLastError(PMERR_INVALID_PARAMETERS);
    return NULLHANDLE;
  }
  std::istringstream libraries(phinit->pszHelpLibraryName != nullptr ? phinit->pszHelpLibraryName
                                                                     : "");
  // Library names are separated by whitespace, and every one must be found. A null or empty list
  // passes.
  for (std::string library; libraries >> library;) {
    if (!pm::LibraryFound(library)) {
      phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;
      return NULLHANDLE;
    }
  }
  phinit->ulReturnCode = 0;
  // An object window of zero size with no owner; the help window title becomes its text.
  return WinCreateWindow(HWND_OBJECT, pm::HelpInstanceClassName().c_str(),
                         phinit->pszHelpWindowTitle, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                         nullptr, nullptr);
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  if (pm::CheckedWindow(hwndApp) == nullptr) return FALSE;
  // A null instance removes the application's association. A new association replaces an old one.
  if (hwndHelpInstance == NULLHANDLE) {
    pm::Associations().erase(hwndApp);
    return TRUE;
  }
  if (!pm::IsHelpInstance(hwndHelpInstance)) {
    pm::SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  pm::Associations()[hwndApp] = hwndHelpInstance;
  return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp) {
  // Walks up the parent chain, so the nearest ancestor with an association wins.
  for (const pm::Window* window = pm::FindWindow(hwndApp); window != nullptr;
       window = pm::FindWindow(window->parent)) {
    auto found = pm::Associations().find(window->handle);
    if (found != pm::Associations().end()) return found->second;
    if (window->handle == HWND_DESKTOP) break;
  }
  return NULLHANDLE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  if (!pm::IsHelpInstance(hwndHelpInstance)) {
    pm::SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // Associations are dropped first, so none is left naming the destroyed handle.
  std::erase_if(pm::Associations(),
                [&](const auto& association) { return association.second == hwndHelpInstance; });
  return WinDestroyWindow(hwndHelpInstance);
}
