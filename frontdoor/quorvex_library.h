// QUORVEX.DLL as the front door finds and loads it.
#pragma once

#include <memory>
#include <string>

#include "npapi/npapi.h"
#include "platform/os2/handles.h"

namespace frontdoor {

class QuorvexLibrary {
 public:
  // Loads QUORVEX.DLL from the Quorvex folder through the platform's module loader; none, with
  // the reason in *why, when the folder or the library cannot be had.
  static std::unique_ptr<QuorvexLibrary> Load(std::string* why);

  const std::string& Folder() const { return folder_; }
  NPError GetPluginData(NPPluginData& data) const { return getPluginData_(&data); }
  NPError GetEntryPoints(NPPluginFuncs& functions) const { return getEntryPoints_(&functions); }
  NPError Initialize(NPNetscapeFuncs& functions) const { return initialize_(&functions); }
  NPError Shutdown() const { return shutdown_(); }

 private:
  QuorvexLibrary() = default;

  std::string folder_;
  ModuleHandle module_;
  NP_GetPluginDataProc getPluginData_ = nullptr;
  NP_GetEntryPointsProc getEntryPoints_ = nullptr;
  NP_InitializeProc initialize_ = nullptr;
  NP_ShutdownProc shutdown_ = nullptr;
};

// The Quorvex folder: QUORVEX_HOME when set, else "quorvex" beside the front door's own file (its
// links followed, so that a link in a browser's plug-in directory finds the installed folder).
std::string QuorvexFolder();

}  // namespace frontdoor
