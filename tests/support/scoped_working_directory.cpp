/*
 * Changes the working directory for one scope after noting the old one; only a change that
 * succeeded is undone, and a failed return aborts the process.
 */
#include "tests/support/scoped_working_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& directory) {
  std::error_code error;
  previous_ = std::filesystem::current_path(error).string();
  ok_ = !error && chdir(directory.c_str()) == 0;
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  if (ok_ && chdir(previous_.c_str()) != 0) abort();
}

}  // namespace testing_support
