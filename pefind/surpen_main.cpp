// Surpen's entry point: a text-mode program whose screen is standard output.
#include <cstdio>
#include <string>
#include <vector>

#include "pefind/surpen.h"

int main(int argc, char** argv) {
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  lxinspect::StreamOutput screen(stdout);
  lxinspect::StreamOutput errors(stderr);
  return pefind::RunSurpen(parameters, screen, errors);
}
