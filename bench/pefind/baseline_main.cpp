// pefind_baseline [--openat] TREE: the minimal sweep Surpen is compared with, opening each file by
// its full path or, with --openat, relative to its directory; prints the files it read.
#include <cstdio>
#include <cstring>

#include "bench/pefind/baseline_walk.h"

int main(int argc, char** argv) {
  bool relative = argc == 3 && std::strcmp(argv[1], "--openat") == 0;
  if (argc != 2 && !relative) {
    std::fprintf(stderr, "usage: pefind_baseline [--openat] TREE\n");
    return 2;
  }
  const char* tree = argv[argc - 1];
  std::printf("%zu files read\n", relative ? pefind_bench::ReadFirstBytesOfEveryFileAt(tree)
                                           : pefind_bench::ReadFirstBytesOfEveryFile(tree));
  return 0;
}
