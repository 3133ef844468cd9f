// The plug-in libraries of one browser run, initialised with the browser's functions, and the
// MIME types they serve.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser/plugin_library.h"
#include "npapi/npapi.h"

namespace minibrowser {

struct LoadedLibrary {
  std::unique_ptr<PluginLibrary> library;
  NPPluginFuncs functions{};
  NPPluginFuncsLater later{};  // the entries of today, null beyond the size the library answered
  std::vector<MimeTypeEntry> types;
};

class PluginHost {
 public:
  // Loads the libraries of directory, asks each for its plug-in data and initialises it.
  explicit PluginHost(const std::string& directory);
  // NP_Shutdown of every library, then unloading.
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // The library for a MIME type, or, when the type is empty, for a file extension; first wins.
  LoadedLibrary* Find(const std::string& type, const std::string& extension,
                      std::string* servedType);

 private:
  std::vector<LoadedLibrary> libraries_;
  NPNetscapeFuncsFull browserFunctions_;
};

}  // namespace minibrowser
