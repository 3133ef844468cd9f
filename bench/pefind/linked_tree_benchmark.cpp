// Surpen's walk over directories that all link to each other: each real directory is walked
// once, so the time grows with the real files (and the links, which are entries of the tree
// too), where following every link would grow factorially with the directories. The trees are
// made in a temporary directory and removed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pefind/surpen.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Directories of filesPerDirectory files (one a PE file), each holding a link to every other.
class LinkedTree {
 public:
  LinkedTree(int directories, int filesPerDirectory) : root_(directory_.Path()) {
    fs::create_directory(root_ + "/tree");
    for (int index = 0; index < directories; ++index) {
      const std::string directory = root_ + "/tree/D" + std::to_string(index);
      fs::create_directory(directory);
      for (int file = 0; file < filesPerDirectory; ++file) {
        std::ofstream out(directory + "/f" + std::to_string(file) + ".dll", std::ios::binary);
        out << (file == 0 ? std::string("PE\0\0", 4) : std::string(200, 'x'));
      }
      for (int other = 0; other < directories; ++other) {
        if (other != index) {
          fs::create_directory_symlink("../D" + std::to_string(other),
                                       directory + "/L" + std::to_string(other));
        }
      }
    }
  }
  std::string Pattern() const { return root_ + "/tree/*"; }
  std::string Report() const { return root_ + "/report.txt"; }

 private:
  testing_support::TempDir directory_{"quorvex-linked"};
  std::string root_;
};

void MutuallyLinkedDirectories(benchmark::State& state) {
  const int directories = static_cast<int>(state.range(0));
  const int filesPerDirectory = static_cast<int>(state.range(1));
  const LinkedTree tree(directories, filesPerDirectory);
  const std::vector<std::string> parameters{tree.Pattern(), "/s", "/n", "/w" + tree.Report()};
  lxinspect::StringOutput screen;
  lxinspect::StringOutput errors;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pefind::RunSurpen(parameters, screen, errors));
  }
  state.SetItemsProcessed(state.iterations() * directories * filesPerDirectory);
  state.counters["real_files"] = directories * filesPerDirectory;
}

// Eight directories with more and more files: the time per file stays flat. More directories:
// each lists a link to every other, so their links grow as the square of their number.
BENCHMARK(MutuallyLinkedDirectories)
    ->Args({8, 10})
    ->Args({8, 100})
    ->Args({8, 1000})
    ->Args({16, 100})
    ->Args({32, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
