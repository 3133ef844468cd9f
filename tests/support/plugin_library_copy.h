// A private copy of the plug-in library in a temporary directory, loaded through the platform as
// the browser loads it, so that each test sees a fresh process attach and detach.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "npapi/npapi.h"
#include "platform/os2/doscalls.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class PluginLibraryCopy {
 public:
  // Copies the built library into the directory under fileName, with cfg as its QUORVEX.CFG
  // (none when cfg is null).
  explicit PluginLibraryCopy(const char* cfg, const std::string& fileName = "QUORVEX.DLL")
      : fileName_(fileName) {
    std::filesystem::copy_file(QUORVEX_DLL_PATH, directory_.File(fileName));
    if (cfg != nullptr) directory_.Write("QUORVEX.CFG", cfg);
  }
  ~PluginLibraryCopy() { Unload(); }

  void Load() {
    char failed[CCHMAXPATH] = "";
    ASSERT_EQ(DosLoadModule(failed, sizeof failed, directory_.File(fileName_).c_str(), &module_),
              ULONG(NO_ERROR))
        << failed;
  }

  // Frees the library: its detach routine runs and closes the log.
  void Unload() {
    if (module_ != NULLHANDLE) DosFreeModule(module_);
    module_ = NULLHANDLE;
  }

  template <typename Proc>
  Proc Export(ULONG ordinal, const char* name) const {
    PFN byName = nullptr, byOrdinal = nullptr;
    EXPECT_EQ(DosQueryProcAddr(module_, 0, name, &byName), ULONG(NO_ERROR)) << name;
    EXPECT_EQ(DosQueryProcAddr(module_, ordinal, nullptr, &byOrdinal), ULONG(NO_ERROR)) << name;
    EXPECT_EQ(byName, byOrdinal) << name;
    return reinterpret_cast<Proc>(byName);
  }

  NPError GetEntryPoints(NPPluginFuncs* functions) const {
    return Export<NP_GetEntryPointsProc>(1, "NP_GetEntryPoints")(functions);
  }
  NPError Initialize(NPNetscapeFuncs* functions) const {
    return Export<NP_InitializeProc>(2, "NP_Initialize")(functions);
  }
  NPError Shutdown() const { return Export<NP_ShutdownProc>(3, "NP_Shutdown")(); }

  const TempDir& Directory() const { return directory_; }
  HMODULE Module() const { return module_; }
  std::string Log() const { return directory_.Read("QUORVEX.LOG"); }

 private:
  TempDir directory_;
  std::string fileName_;
  HMODULE module_ = NULLHANDLE;
};

}  // namespace testing_support
