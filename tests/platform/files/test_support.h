// Fixtures of the file service tests: temporary directories, files, and scoped changes of the
// environment and the working directory.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_working_directory.h"
#include "tests/support/temp_dir.h"

namespace quorvex_test {

// The shared temporary directory, as these tests spell it.
class TemporaryDirectory {
 public:
  const std::string& path() const { return directory_.Path(); }
  std::string operator/(const std::string& name) const { return directory_.File(name); }

 private:
  testing_support::TempDir directory_{"quorvex-files"};
};

inline void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

using testing_support::ScopedEnvironment;
using testing_support::ScopedWorkingDirectory;

}  // namespace quorvex_test
