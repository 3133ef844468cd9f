// pefind_baseline TREE: the minimal sweep Surpen is compared with; prints the files it read.
#include <cstdio>

#include "bench/pefind/baseline_walk.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pefind_baseline TREE\n");
    return 2;
  }
  std::printf("%zu files read\n", pefind_bench::ReadFirstBytesOfEveryFile(argv[1]));
  return 0;
}
