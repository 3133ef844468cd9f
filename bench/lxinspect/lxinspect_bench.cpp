// The costs that grow with a module's size: ordering 65,535 names, cancelling two such lists,
// and a whole sorted report of a module with 65,535 names in each table.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "lxinspect/entry_list.h"
#include "lxinspect/olventra.h"
#include "lxinspect/report_sink.h"
#include "lxinspect/text_output.h"
#include "tests/lxinspect/lx_image.h"
#include "tests/support/temp_dir.h"

namespace {

// Ordinals are drawn from 1 to 65535, so the cast to std::uint16_t in BM_SortedReport never cuts
// one off, and none is ever 0.
constexpr std::size_t kNames = 65535;

// The std::mt19937 sequence is fixed by its seed, so a given seed always gives the same 65,535
// entries across runs and benchmarks. Names and ordinals may repeat within a list.
std::vector<lxinspect::NameEntry> RandomEntries(std::uint32_t seed) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
  std::mt19937 random(seed);
  std::vector<lxinspect::NameEntry> entries;
  for (std::size_t index = 0; index < kNames; ++index) {
    // Lengths run from 6 + 0 = 6 up to 6 + 17 = 23 characters.
    std::string name(6 + random() % 18, ' ');
    // kLetters holds 63 characters before its terminating NUL, so index % 63 never picks the NUL.
    for (char& letter : name) letter = kLetters[random() % 63];
    entries.push_back({name, static_cast<std::int32_t>(1 + random() % 0xFFFF)});
  }
  return entries;
}

// The second list: 1% of the names and 1% of the ordinals changed.
std::vector<lxinspect::NameEntry> Changed(std::vector<lxinspect::NameEntry> entries) {
  // This loop touches indices 0, 100, …, 65500 (656 names) and the next touches 50, 150, …, 65450
  // (655 ordinals). No entry gets both changes, so each changed entry differs from its original in
  // exactly one field.
  for (std::size_t index = 0; index < entries.size(); index += 100) entries[index].name += "2";
  for (std::size_t index = 50; index < entries.size(); index += 100) ++entries[index].ordinal;
  return entries;
}

void BM_InsertSorted(benchmark::State& state) {
  // The benchmark argument carries the SortMode as an int, and this cast turns it back.
  const auto order = static_cast<lxinspect::SortMode>(state.range(0));
  const std::vector<lxinspect::NameEntry> entries = RandomEntries(1);
  for (auto _ : state) {
    // The list is built afresh in each iteration, so every run inserts all entries into an empty
    // list.
    lxinspect::EntryList list(order);
    for (const lxinspect::NameEntry& entry : entries) list.Insert(entry);
    benchmark::DoNotOptimize(list.Entries().data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kNames));
}
BENCHMARK(BM_InsertSorted)
    ->Arg(static_cast<int>(lxinspect::SortMode::ByName))
    ->Arg(static_cast<int>(lxinspect::SortMode::ByOrdinal))
    ->Unit(benchmark::kMillisecond);

void BM_CompareEntryLists(benchmark::State& state) {
  const std::vector<lxinspect::NameEntry> first = RandomEntries(2);
  const std::vector<lxinspect::NameEntry> second = Changed(first);
  for (auto _ : state) {
    // Filling both lists is left out of the timing, so only CompareEntryLists is measured.
    state.PauseTiming();
    lxinspect::EntryList a(lxinspect::SortMode::Unsorted);
    lxinspect::EntryList b(lxinspect::SortMode::Unsorted);
    for (const auto& entry : first) a.Insert(entry);
    for (const auto& entry : second) b.Insert(entry);
    state.ResumeTiming();
    lxinspect::CompareEntryLists(a, b, lxinspect::MatchRule::NameAndOrdinal);
    benchmark::DoNotOptimize(a.Size() + b.Size());
  }
}
BENCHMARK(BM_CompareEntryLists)->Unit(benchmark::kMillisecond);

void BM_SortedReport(benchmark::State& state) {
  lxtest::LxImageSpec spec;
  // Seeds 3 and 4 give different resident and non-resident tables. Each import module name is the
  // first 8 characters (at least 6) of a non-resident name.
  for (const auto& entry : RandomEntries(3)) {
    spec.residentNames.push_back({entry.name, static_cast<std::uint16_t>(entry.ordinal)});
  }
  for (const auto& entry : RandomEntries(4)) {
    spec.nonResidentNames.push_back({entry.name, static_cast<std::uint16_t>(entry.ordinal)});
    spec.importModules.push_back(entry.name.substr(0, 8));
  }
  const testing_support::TempDir directory("lxinspect-bench");
  // The image is built and written once, outside the loop, so each iteration times only reading
  // and reporting the file.
  const std::string path = directory.Write("BIG.DLL", lxtest::BuildLxImage(spec).bytes);
  lxinspect::ReportOptions options;
  options.showExports = true;
  options.showModulePath = false;
  options.sortMode = lxinspect::SortMode::ByName;
  for (auto _ : state) {
    lxinspect::StringOutput screen;
    lxinspect::ReportSink sink(&screen, nullptr);
    lxinspect::ReportModule(path, options, sink);
    benchmark::DoNotOptimize(screen.Text().size());
  }
}
BENCHMARK(BM_SortedReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
