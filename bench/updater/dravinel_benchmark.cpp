// Dravinel over a plug-in directory of 1,000 sample plug-ins, against loading and freeing the
// same modules and nothing else: what the probe, the description reader and the registration
// add to the loader's own work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"
#include "tests/support/temp_dir.h"
#include "updater/dravinel.h"

namespace {

constexpr int kModuleCount = 1000;

class DiscardedReport : public quorvex::ScanReport {
 public:
  void WriteLine(std::string_view) override {}
};

// PLUGINS/ with QUORVEX.DLL and QUORVEX.CFG, and the modules in PLUGINS/WIN32/: real copies,
// since the platform takes two names of one file for one module.
class SampleDirectory {
 public:
  SampleDirectory() {
    std::filesystem::create_directories(directory_.File("PLUGINS/WIN32"));
    directory_.Write("PLUGINS/QUORVEX.DLL", "the plug-in library");
    directory_.Write("PLUGINS/QUORVEX.CFG", "DIR=WIN32\r\n");
    for (int index = 0; index < kModuleCount; ++index) {
      char name[32];
      std::snprintf(name, sizeof name, "PLUGINS/WIN32/WP%04d.DLL", index);
      std::filesystem::copy_file(std::string(QUORVEX_BIN_DIR) + "/WPSTREAM.DLL",
                                 directory_.File(name));
      modules_.push_back(directory_.File(name));
    }
  }

  std::string Plugins() const { return directory_.File("PLUGINS"); }
  const std::vector<std::string>& Modules() const { return modules_; }

 private:
  testing_support::TempDir directory_;
  std::vector<std::string> modules_;
};

const SampleDirectory& Directory() {
  static const SampleDirectory* directory = new SampleDirectory;
  return *directory;
}

void BM_LoadAndFreeOnly(benchmark::State& state) {
  const SampleDirectory& directory = Directory();
  for (auto _ : state) {
    for (const std::string& path : directory.Modules()) {
      char failed[226] = "";
      HMODULE module = NULLHANDLE;
      if (DosLoadModule(failed, sizeof failed, path.c_str(), &module) != NO_ERROR) {
        state.SkipWithError("a sample module does not load");
        return;
      }
      DosFreeModule(module);
    }
  }
  state.SetItemsProcessed(state.iterations() * kModuleCount);
}
BENCHMARK(BM_LoadAndFreeOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Dravinel(benchmark::State& state) {
  const SampleDirectory& directory = Directory();
  std::vector<std::string> arguments = {directory.Plugins()};
  DiscardedReport report;
  for (auto _ : state) quorvex::RunDravinel(arguments, "", report);
  if (!std::filesystem::exists(directory.Plugins() + "/WIN32/QUORVEX.REG"))
    state.SkipWithError("no registration written");
  state.SetItemsProcessed(state.iterations() * kModuleCount);
}
BENCHMARK(BM_Dravinel)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
