// A plug-in library the browser found in its plug-in directory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "npapi/npapi.h"
#include "platform/os2/handles.h"

namespace minibrowser {

// What a plug-in library says about itself in RCDATA 1 to 4.
struct PluginDescription {
  std::string version;  // "1.0.4.0"
  std::string mimeTypes;
  std::string fileOpenNames;
  std::string fileExtents;
};

// One MIME type a library serves, as a browser's plug-in page shows it.
struct MimeTypeEntry {
  std::string type;
  std::string extensions;
  std::string openName;
};

class PluginLibrary {
 public:
  // Loads the module at path; none when it is not a plug-in library (no description or
  // entry points). The reason goes to *why.
  static std::unique_ptr<PluginLibrary> Load(const std::string& path, std::string* why);

  const std::string& Path() const { return path_; }
  const PluginDescription& Description() const { return description_; }

  // The optional plug-in data export; none when the library has no such export.
  std::optional<NPError> GetPluginData(NPPluginData& data) const;
  // The types the library serves: from its plug-in data when it answers, else from its
  // description. The three lists are matched item by item.
  std::vector<MimeTypeEntry> MimeTypes() const;
  NPError GetEntryPoints(NPPluginFuncs& functions) const { return getEntryPoints_(&functions); }
  NPError Initialize(NPNetscapeFuncs& functions) const { return initialize_(&functions); }
  NPError Shutdown() const { return shutdown_(); }

 private:
  PluginLibrary() = default;

  std::string path_;
  ModuleHandle module_;
  PluginDescription description_;
  NP_GetEntryPointsProc getEntryPoints_ = nullptr;
  NP_InitializeProc initialize_ = nullptr;
  NP_ShutdownProc shutdown_ = nullptr;
  NP_GetPluginDataProc getPluginData_ = nullptr;
};

// Every plug-in library in directory, in name order. Files that are not plug-in libraries
// are reported through the callback and skipped.
std::vector<std::unique_ptr<PluginLibrary>> LoadPluginDirectory(
    const std::string& directory, void (*skipped)(const std::string& path, const std::string& why));

}  // namespace minibrowser
