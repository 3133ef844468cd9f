// Vemmora's entry point: its screen is standard output.
#include <cstdio>
#include <string>
#include <vector>

#include "lxinspect/vemmora.h"

int main(int argc, char** argv) {
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  lxinspect::StreamOutput screen(stdout);
  lxinspect::StreamOutput errors(stderr);
  return lxinspect::RunVemmora(parameters, screen, errors);
}
