#include "bridge/module_loader.h"

#include <cctype>

#include "bridge/browser_calls_later.h"
#include "bridge/library.h"
#include "bridge/module_call.h"
#include "bridge/trace.h"
#include "bridge/trace_text.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "platform/os2/pmwin.h"
#include "registry/message.h"
#include "registry/os2_path.h"

namespace quorvex {
namespace {

void ShowError(const std::string& text) {
  ShowMessage(kMessageTitle, text);
}

void ShowErrorIfWanted(const Library& library, const std::string& text) {
  if (library.configuration.ShowErrors) ShowError(text);
}

template <typename Proc>
Proc LookUp(HMODULE handle, const char* name) {
  PFN function = nullptr;
  if (DosQueryProcAddr(handle, 0, name, &function) != NO_ERROR) return nullptr;
  return reinterpret_cast<Proc>(function);
}

void ReportMissingEntry(Library& library, const LoadedModule& module, const char* entry) {
  library.LogLine(std::string(entry) + " not found! " + module.Name.value_or("") +
                  " is not a valid Netscape plug-in!");
  ShowErrorIfWanted(library, std::string("Function ") + entry + " not found!");
}

// The user is asked before a registered plug-in is loaded for a new instance.
bool UserAllowsLoading(Library& library, const char* mimeType) {
  // No type, no record, no question.
  if (mimeType == nullptr) return true;
  const PluginRecord* record = library.registration.FindPluginForMIMEType(mimeType);
  if (record == nullptr) return true;
  std::string question = "Do you want to load the '" +
                         record->Description(DescriptionField::ProductName).value_or("") +
                         "' plug-in with the MIME type " + (mimeType ? mimeType : "") + "?";
  return WinMessageBox(HWND_DESKTOP, NULLHANDLE, question.c_str(), "Ask", 0,
                       MB_YESNO | MB_SYSTEMMODAL | MB_MOVEABLE) == MBID_YES;
}

// LOADSAMENAME: the library installed as NPXYZ.DLL serves through WPXYZ.DLL beside it.
FoundModule LoadSameNameTwin(Library& library, const char* mimeType) {
  std::string own = library.modulePath;
  for (char& c : own) c = char(std::toupper(static_cast<unsigned char>(c)));
  size_t separator = own.find_last_of("\\/");
  if (separator == std::string::npos) separator = own.rfind(':');
  if (separator == std::string::npos) {
    ShowError("Path not found!");
    return {};
  }
  if (own.compare(separator + 1, 2, "NP") != 0) {
    ShowError("DLL is not a Netscape plug-in!");
    return {};
  }
  own[separator + 1] = 'W';
  return LoadModuleByPath(library, own, mimeType);
}

// A registered module that is not where QUORVEX.REG says, while DIR holds one of its name: the
// plug-in folder was moved or copied since Dravinel ran. Said once per session.
void ReportMovedModule(Library& library, const std::string& path) {
  if (library.movedModulesReported || !library.configuration.Dir) return;
  size_t separator = path.find_last_of("\\/");
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  std::string here = JoinPath(*library.configuration.Dir, name);
  if (name.empty() || Os2FileIdentity(path) != "" || Os2FileIdentity(here) == "") return;
  library.movedModulesReported = true;
  std::string text = path + " is not there, but " + here +
                     " is: QUORVEX.REG names the plug-ins of another folder; run Dravinel again";
  library.LogLine(text);
  ShowError(text);
}

}  // namespace

FoundModule FindModuleForType(Library& library, const char* mimeType) {
  const Configuration& configuration = library.configuration;
  if (configuration.Load) {
    library.registration.LoadRegistration(true);
    return LoadModuleByPath(library, *configuration.Load, mimeType);
  }
  if (configuration.Dir) {
    if (!library.registration.LoadRegistration(true)) {
      library.LogLine("Can't read QUORVEX.REG!");
      ShowError("Can't read QUORVEX.REG!");
      return {};
    }
    const PluginRecord* record = library.registration.FindPluginForMIMEType(mimeType);
    if (record == nullptr) {
      library.LogLine("Can't find plug-in for MIME type " + Traced{mimeType});
      ShowError(std::string("Can't find plug-in for MIME type ") + (mimeType ? mimeType : ""));
      return {};
    }
    return LoadModuleByPath(library, record->ModulePath().value_or(""), mimeType);
  }
  if (configuration.LoadSameName) return LoadSameNameTwin(library, mimeType);
  return {};
}

FoundModule LoadModuleByPath(Library& library, const std::string& path, const char* mimeType) {
  if (library.registration.Settings().UsePlugins == 0) return {};
  if (library.registration.Settings().Ask != 0 && !UserAllowsLoading(library, mimeType)) return {};
  // A module that faulted is never entered again; it goes with its last instance. Loaded anew
  // its fault would come again, after a new start and maybe the whole time limit, so it is not
  // loaded again until its file changes.
  LoadedModule* loaded = library.modules.FindByName(path);
  if (loaded != nullptr && !loaded->Faulted) return {loaded, false};
  if (loaded != nullptr || library.faultedModules.Contains(path)) {
    library.LogLine(path + " faulted earlier, not loaded");
    return {};
  }
  char failedName[226] = "";
  HMODULE handle = NULLHANDLE;
  APIRET rc = DosLoadModule(failedName, sizeof failedName, path.c_str(), &handle);
  if (rc != NO_ERROR) {
    std::string text = "Can't load " + path + "! Error: " + std::to_string(rc);
    library.LogLine(text);
    ShowError(text);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) ReportMovedModule(library, path);
    return {};
  }
  auto module = std::make_unique<LoadedModule>();
  module->Name = path;
  module->Identity = Os2FileIdentity(path);
  module->Handle = handle;
  LoadedModule* result = &library.modules.Add(std::move(module));
  library.LogLine(path + " loaded");
  return {result, true};
}

bool InitialiseModule(Library& library, LoadedModule& module) {
  const std::string name = module.Name.value_or("");
  auto getEntryPoints = LookUp<NP_GetEntryPointsProc>(module.Handle, "NP_GetEntryPoints");
  if (getEntryPoints == nullptr) {
    ReportMissingEntry(library, module, "NP_GetEntryPoints");
    return false;
  }
  // Today's table: plug-ins written after the 4.x era refuse a smaller one.
  NPPluginFuncsFull full{};
  NPPluginFuncs& table = full.head;
  table.size = sizeof full;
  table.version = NP_VERSION_MINOR;
  NPError error = NPERR_NO_ERROR;
  if (!CallIntoModule(library, module, {"NP_GetEntryPoints"},
                      [&] { error = getEntryPoints(&table); }))
    return false;
  if (error != NPERR_NO_ERROR) {
    library.LogLine("NP_GetEntryPoints in " + name +
                    " failed! Error: " + Hex(uint32_t(int32_t(error))));
    return false;
  }
  module.Entries = table;
  module.Entries.javaClass = nullptr;
  module.LaterEntries = LaterEntriesClaimed(full);
  auto initialize = LookUp<NP_InitializeProc>(module.Handle, "NP_Initialize");
  if (initialize == nullptr) {
    ReportMissingEntry(library, module, "NP_Initialize");
    return false;
  }
  NPNetscapeFuncs* forwardingTable = &library.forwardingTable.head;
  if (!CallIntoModule(library, module, {"NP_Initialize"},
                      [&] { error = initialize(forwardingTable); }))
    return false;
  if (error != NPERR_NO_ERROR) {
    library.LogLine("NP_Initialize in " + name +
                    " failed! Error: " + Hex(uint32_t(int32_t(error))));
    return false;
  }
  module.Initialised = true;
  return true;
}

void ReleaseModule(Library& library, LoadedModule& module, bool forced) {
  const std::string name = module.Name.value_or("");
  // A module whose start failed or that faulted must not serve a later instance.
  if (!forced && library.configuration.DllCache && module.Initialised && !module.Faulted) {
    library.LogLine(name + " cached");
    return;
  }
  if (module.Pins > 0) {
    // Its code is on the stack: the release waits for the outermost call to return.
    module.DeferredRelease = forced || module.DeferredRelease.value_or(false);
    return;
  }
  if (module.Faulted || !module.Initialised) {
    // Never entered again, not even for its NP_Shutdown; one that never started has nothing to
    // shut down, and many plug-ins fault when asked to.
  } else if (auto shutdown = LookUp<NP_ShutdownProc>(module.Handle, "NP_Shutdown")) {
    CallIntoModule(library, module, {"NP_Shutdown"}, [&] { shutdown(); });
  } else {
    ReportMissingEntry(library, module, "NP_Shutdown");
  }
  APIRET rc = DosFreeModule(module.Handle);
  module.Handle = NULLHANDLE;
  library.LogLine(rc == NO_ERROR ? name + " unloaded"
                                 : "Can't unload " + name + " Error: " + std::to_string(rc));
  if (!forced) library.modules.Remove(module);
}

void ReleaseIfIdle(Library& library, LoadedModule& module) {
  if (module.Instances.empty()) ReleaseModule(library, module, false);
}

void ReleaseAllModules(Library& library) {
  for (const auto& module : library.modules.Modules()) {
    if (!module->IsSettings()) ReleaseModule(library, *module, true);
  }
  // A module whose code is on the stack keeps its record until its outermost call returns.
  library.modules.RemoveUnpinned();
}

}  // namespace quorvex
