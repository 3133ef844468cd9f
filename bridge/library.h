// The plug-in library's process-wide state, from process attach to detach.
#pragma once

#include <string>

#include "configuration.h"
#include "log_file.h"
#include "module_list.h"
#include "npapi/npapi.h"
#include "os2/os2def.h"
#include "registration_store.h"
#include "settings_instance.h"
#include "trace.h"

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
};

// The answer to the browser's last request for plug-in data; valid until the next one.
struct PluginDataStrings {
  std::string mimeTypes = "plugin/win32";
  std::string fileExtents = "w32";
  std::string fileOpenNames = "Win32 Loader Plug-in";
};

struct Library {
  explicit Library(HMODULE ownModule);

  HMODULE module;
  std::string modulePath;
  Configuration configuration;
  LogFile log;
  RegistrationStore registration;
  ModuleList modules;
  Trace trace;
  BrowserEntries browser;
  NPNetscapeFuncs forwardingTable{};
  PluginDataStrings pluginData;
  SettingsFactory settingsFactory = nullptr;  // registered by the windowing layer
};

// Created by the attach routine, destroyed by the termination routine.
Library& TheLibrary();
void AttachLibrary(HMODULE ownModule);
void DetachLibrary();

}  // namespace quorvex
