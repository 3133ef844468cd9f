// One plug-in instance on a page, as the browser keeps it.
#pragma once

#include <string>
#include <vector>

#include "browser/instance_streams.h"
#include "browser/plugin_host.h"
#include "npapi/npapi.h"

namespace minibrowser {

struct BrowserInstance {
  NPP_t npp{};  // ndata points back to this record
  int number = 0;
  LoadedLibrary* library = nullptr;
  std::string type;
  std::string pageDirectory;  // relative URLs are files of this directory
  std::vector<std::string> names;
  std::vector<std::string> values;
  HWND window = NULLHANDLE;
  NPWindow npWindow{};
  bool created = false;
  InstanceStreams streams;

  const NPPluginFuncs& Functions() const { return library->functions; }
  static BrowserInstance* Of(NPP instance) {
    return instance != nullptr ? static_cast<BrowserInstance*>(instance->ndata) : nullptr;
  }
};

}  // namespace minibrowser
