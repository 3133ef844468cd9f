// What the scanner tests share: a report that keeps its lines, the test modules' places, and
// copies of modules under the names a test gives them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scan_report.h"

namespace testing_support {

class CollectedReport : public quorvex::ScanReport {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// A module built into bin/ (the samples) or tests/modules/ (the test modules).
inline std::string BuiltModule(std::string_view name) {
  std::filesystem::path bin = QUORVEX_BIN_DIR;
  std::filesystem::path sample = bin / name;
  if (std::filesystem::exists(sample)) return sample.string();
  return (bin.parent_path() / "tests" / "modules" / name).string();
}

// A real copy: the platform takes two names of one file for one module.
inline std::string CopyModule(std::string_view builtName, const std::string& target) {
  std::filesystem::copy_file(BuiltModule(builtName), target,
                             std::filesystem::copy_options::overwrite_existing);
  return target;
}

}  // namespace testing_support
