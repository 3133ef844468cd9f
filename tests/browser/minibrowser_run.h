// The browser stand-in run as a user runs it, from the source tree, with what it printed.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_program.h"

struct MinibrowserRun {
  int status;
  std::string output;  // standard output, then standard error
};

inline MinibrowserRun RunMinibrowser(const std::vector<std::string>& arguments) {
  testing_support::ProgramRun run =
      testing_support::RunProgram(MINIBROWSER_PATH, arguments, QUORVEX_SOURCE_DIR);
  return {run.status, run.screen + run.errors};
}
