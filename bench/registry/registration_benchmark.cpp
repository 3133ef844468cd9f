// Reading and writing the registration file must take time in proportion to its records: the
// program ends with the ratio of the 100,000-record times to the 10,000-record times (~10).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "registry/registration_file.h"
#include "tests/support/temp_dir.h"

namespace {

using quorvex::DescriptionField;
using quorvex::PluginList;
using quorvex::PluginRecord;

// The two sizes differ by a factor of 10, so linear cost shows up as a ratio of about 10 in
// PrintRatios.
constexpr int kSmall = 10000;
constexpr int kLarge = 100000;

// Records of the size real plug-ins describe themselves with.
PluginList MakeList(int count) {
  PluginList list;
  for (int index = 0; index < count; ++index) {
    std::string tag = std::to_string(index);
    // The index tag makes every record's version, types, descriptions and module path distinct,
    // e.g. record 7 gets "application/x-type7|audio/x-type7".
    auto record = std::make_unique<PluginRecord>(
        "1.0.0." + tag, "application/x-type" + tag + "|audio/x-type" + tag,
        "Type " + tag + " Files (*.t" + tag + ")|Audio Files (*.a" + tag + ")",
        "t" + tag + "|a" + tag);
    record->SetDescription(DescriptionField::FileDescription, "Sample plug-in number " + tag);
    record->SetDescription(DescriptionField::ProductName, "Sample " + tag);
    record->SetDescription(DescriptionField::CompanyName, "Sample Maker Inc.");
    record->SetDescription(DescriptionField::FileVersion, "1, 0, 0, " + tag);
    record->SetDescription(DescriptionField::InternalName, "WP" + tag);
    record->SetDescription(DescriptionField::LegalCopyright, "Copyright (C) 1998");
    record->SetDescription(DescriptionField::OriginalFilename, "WP" + tag + ".DLL");
    record->SetIsWin32();
    record->SetModulePath("C:\\NETSCAPE\\PLUGINS\\WIN32\\WP" + tag + ".DLL");
    list.push_back(std::move(record));
  }
  return list;
}

void WriteRegistrationFile(benchmark::State& state) {
  testing_support::TempDir directory;
  std::string path = directory.File("QUORVEX.REG");
  PluginList list = MakeList(int(state.range(0)));
  for (auto _ : state) {
    // SkipWithError does not leave the loop, so later iterations still rewrite the same file over
    // the previous one.
    if (!quorvex::WriteRegistration(path, list)) state.SkipWithError("the write failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // This N lets Complexity(oN) fit the 10,000- and 100,000-record times to a linear curve.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(WriteRegistrationFile)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void ReadRegistrationFile(benchmark::State& state) {
  testing_support::TempDir directory;
  std::string path = directory.File("QUORVEX.REG");
  // The file is written once before timing, so only reading is measured. If the write fails, the
  // benchmark is skipped and has no time for PrintRatios.
  if (!quorvex::WriteRegistration(path, MakeList(int(state.range(0))))) {
    state.SkipWithError("the file could not be written");
    return;
  }
  for (auto _ : state) {
    // A fresh list in each iteration keeps records from piling up across reads.
    PluginList list;
    if (!quorvex::ReadRegistration(path, list, nullptr)) state.SkipWithError("the read failed");
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ReadRegistrationFile)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Shows every run as usual and keeps the real and processor time per iteration of each, for the
// ratios; on a busy machine the processor time is the steadier of the two.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Only plain iteration runs without errors are kept; aggregate and complexity rows are left out.
  // A later run with the same name replaces an earlier one. The rows are then printed as the
  // console reporter would.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    for (const char* name : {"WriteRegistrationFile", "ReadRegistrationFile"}) {
      // Keys take the form "WriteRegistrationFile/10000", which matches the benchmark names that
      // the Arg values produce.
      auto small = times_.find(std::string(name) + "/" + std::to_string(kSmall));
      auto large = times_.find(std::string(name) + "/" + std::to_string(kLarge));
      // A size that did not run (filtered out, or skipped with an error) or a zero time for the
      // smaller size would leave nothing to divide by, so that benchmark's line is left out.
      if (small == times_.end() || large == times_.end() || small->second.real <= 0 ||
          small->second.processor <= 0)
        continue;
      std::printf(
          "%s: %d records take %.2f times as long as %d (processor time %.2f; linear: 10)\n", name,
          kLarge, large->second.real / small->second.real, kSmall,
          large->second.processor / small->second.processor);
    }
  }

 private:
  struct Times {
    double real;
    double processor;
  };
  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // An unknown command-line argument ends the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The ratios are printed only after every benchmark has run, so both sizes of each are known by
  // then.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
