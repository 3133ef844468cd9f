// Surpen's sweep of a tree (as `surpen TREE/* /s /n /wOUT` does it) against the minimal
// baseline, in one process. The tree is the one make_tree.py made, named by
// QUORVEX_PEFIND_TREE; its report goes to QUORVEX_PEFIND_TREE.report.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/pefind/baseline_walk.h"
#include "pefind/surpen.h"

namespace {

const char* Tree() {
  return std::getenv("QUORVEX_PEFIND_TREE");
}

// The floor, each file opened by its full path or (relative) beside its directory.
void BaselineSweep(benchmark::State& state, bool relative) {
  if (Tree() == nullptr) {
    state.SkipWithError("QUORVEX_PEFIND_TREE names no tree");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(relative ? pefind_bench::ReadFirstBytesOfEveryFileAt(Tree())
                                      : pefind_bench::ReadFirstBytesOfEveryFile(Tree()));
  }
}

void SurpenSweep(benchmark::State& state) {
  if (Tree() == nullptr) {
    state.SkipWithError("QUORVEX_PEFIND_TREE names no tree");
    return;
  }
  const std::string tree = Tree();
  const std::vector<std::string> parameters{tree + "/*", "/s", "/n", "/w" + tree + ".report"};
  lxinspect::StringOutput screen;
  lxinspect::StringOutput errors;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pefind::RunSurpen(parameters, screen, errors));
  }
}

BENCHMARK_CAPTURE(BaselineSweep, FullPath, false)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BaselineSweep, OpenAt, true)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(SurpenSweep)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
