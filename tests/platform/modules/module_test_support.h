// Shared pieces of the module tests: where the test modules are, a scoped environment, and the
// log the test modules write.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "tests/platform/modules/test_module_log.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace module_tests {

inline std::string ModulePath(const std::string& fileName) {
  return std::string(TEST_MODULES_DIR) + "/" + fileName;
}

// The OS/2 path of a host file with the drive map unset (C: is the host root).
inline std::string Os2PathOf(const std::string& hostPath) {
  std::string os2 = "C:" + std::filesystem::weakly_canonical(hostPath).string();
  for (char& c : os2)
    if (c == '/') c = '\\';
  return os2;
}

inline std::string Uppercase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

using testing_support::ScopedEnvironment;

// Every test starts with C: as the host root, no LIBPATH and an empty log of module events.
class ModuleTest : public testing::Test {
 protected:
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::ifstream log(logPath_);
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

  static std::string Event(const char* module, const char* event, HMODULE handle) {
    return std::string(module) + " " + event + " " + std::to_string(handle);
  }

  testing_support::TempDir directory_;
  std::string logPath_ = directory_.File("modules.log");
  ScopedEnvironment drives_{"OS2_DRIVES", nullptr};
  ScopedEnvironment libraryPath_{"LIBPATH", nullptr};
  ScopedEnvironment log_{MODULE_TEST_LOG_VARIABLE, logPath_.c_str()};
};

}  // namespace module_tests
