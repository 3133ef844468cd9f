// The plug-in library's state, from process attach to detach. The module's wiring owns the one
// Library; every function of the bridge is handed it (or the part it needs).
#pragma once

#include <string>

#include "bridge/faulted_modules.h"
#include "bridge/module_list.h"
#include "bridge/settings_instance.h"
#include "bridge/trace.h"
#include "npapi/npapi.h"
#include "platform/os2/os2def.h"
#include "registry/configuration.h"
#include "registry/log_file.h"
#include "registry/registration_store.h"

namespace quorvex {

// The browser's own functions, as NP_Initialize found them; null where the browser offers none.
struct BrowserEntries {
  NPN_GetURLProc geturl = nullptr;
  NPN_PostURLProc posturl = nullptr;
  NPN_RequestReadProc requestread = nullptr;
  NPN_NewStreamProc newstream = nullptr;
  NPN_WriteProc write = nullptr;
  NPN_DestroyStreamProc destroystream = nullptr;
  NPN_StatusProc status = nullptr;
  NPN_UserAgentProc uagent = nullptr;
  NPN_MemAllocProc memalloc = nullptr;
  NPN_MemFreeProc memfree = nullptr;
  NPN_MemFlushProc memflush = nullptr;
  NPN_ReloadPluginsProc reloadplugins = nullptr;
  NPN_GetURLNotifyProc geturlnotify = nullptr;
  NPN_PostURLNotifyProc posturlnotify = nullptr;
  NPNetscapeFuncsLater later{};  // as far as the browser's table reaches
};

// The answer to the browser's last request for plug-in data; valid until the next one.
struct PluginDataStrings {
  std::string mimeTypes = "plugin/win32";
  std::string fileExtents = "w32";
  std::string fileOpenNames = "Win32 Loader Plug-in";
};

// The C tables the library hands out: its NPP_* functions to the browser, and the NPN_*
// functions every hosted plug-in receives.
struct EntryTables {
  NPPluginFuncsFull plugin{};
  NPNetscapeFuncsFull forwarding{};
};

struct Library {
  // settingsFactory makes the objects of settings instances; null when the module has none.
  Library(HMODULE ownModule, SettingsFactory* settingsFactory, const EntryTables& entries);
  // Frees every hosted module, without its NP_Shutdown, then closes the log. A module's
  // termination may still call the browser through this library, so it runs while the library
  // can be reached; the destructor does it for a library that was not detached.
  void Detach();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Writes the line when USELOGFILE is on.
  void LogLine(const std::string& text);

  HMODULE module;
  std::string modulePath;
  Configuration configuration;
  LogFile log;
  RegistrationStore registration;
  ModuleList modules;
  FaultedModules faultedModules;
  Trace trace;
  BrowserEntries browser;
  NPNetscapeFuncsFull forwardingTable{};
  PluginDataStrings pluginData;
  SettingsFactory* const settingsFactory;
  const EntryTables entries;
  // Whether the log and the box have said that registered modules lie in a moved folder.
  bool movedModulesReported = false;
};

}  // namespace quorvex
