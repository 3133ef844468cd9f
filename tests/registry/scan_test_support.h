// What the scanner tests share: a report that keeps its lines, the test modules' places, and
// copies of modules under the names a test gives them.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "registry/scan_report.h"
#include "tests/rescomp/version_walker.h"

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

// The lines "Unknown info: KEY - VALUE" a verbose probe writes for the Win32 version resource
// in the file: its string entries whose keys name none of a description's fields, in order, as
// the independent walker of the format reads them.
inline std::vector<std::string> UnknownInfoLines(const std::string& resourcePath) {
  static const std::set<std::string> kDescriptionKeys = {
      "ProductVersion",   "MIMEType",        "FileOpenName", "FileExtents",  "FileDescription",
      "ProductName",      "CompanyName",     "FileVersion",  "InternalName", "LegalCopyright",
      "OriginalFilename", "LegalTrademarks", "Comments"};
  std::ifstream file(resourcePath, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  auto walked = version_walk::Walk(bytes);
  std::vector<std::string> lines;
  const auto* root = std::get_if<version_walk::Block>(&walked);
  if (root == nullptr || root->children.empty() || root->children[0].children.empty()) return lines;
  for (const version_walk::Block& entry : root->children[0].children[0].children)
    if (!kDescriptionKeys.contains(entry.key))
      lines.push_back("Unknown info: " + entry.key + " - " + entry.Text());
  return lines;
}

}  // namespace testing_support
