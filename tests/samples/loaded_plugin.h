// A sample plug-in loaded through the platform for one test, with its three entry points, and a
// browser function table whose calls the test can read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "npapi/npapi.h"
#include "platform/os2/doscalls.h"

namespace sample_tests {

// Loads a module by host path and frees it at the end of the scope.
class LoadedPlugin {
 public:
  explicit LoadedPlugin(const std::string& path);
  ~LoadedPlugin();
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  APIRET LoadResult() const { return loadResult_; }
  HMODULE Handle() const { return handle_; }
  // The export of that ordinal and name, or null when either look-up fails or they disagree.
  PFN Export(ULONG ordinal, const char* name) const;

  // NP_GetEntryPoints into a fresh table and NP_Initialize with browser; false on any failure.
  bool Start(NPNetscapeFuncs* browser);
  const NPPluginFuncs& Functions() const { return functions_; }
  NPError Shutdown() const;

 private:
  HMODULE handle_ = NULLHANDLE;
  APIRET loadResult_ = 0;
  NPPluginFuncs functions_{};
};

// The host path of a sample module in bin/.
std::string SamplePath(const std::string& fileName);

// A browser table whose every call is written to Calls() as one line ("MemFree" only for the
// block of the last MemAlloc); MemAlloc and MemFree use the C heap. The user agent is
// kUserAgent.
inline constexpr char kUserAgent[] = "SampleTestBrowser/1.0";
NPNetscapeFuncs RecordingBrowser();
std::vector<std::string>& Calls();
// The block of the last MemAlloc.
void* LastAllocation();

}  // namespace sample_tests
