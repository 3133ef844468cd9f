// A temporary host directory, removed with everything in it when the object ends: for the tests,
// the fuzz targets and the benchmarks alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TempDir {
 public:
  // A new directory prefix-XXXXXX below parent, or below the system's temporary directory when
  // parent is empty. Its path is canonical, as the platform names the files in it.
  explicit TempDir(std::string_view prefix = "quorvex", const std::filesystem::path& parent = {});
  // Read-only files and directories inside do not stop the removal.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Writes bytes to a file in the directory and returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  std::string Write(std::string_view name, const std::vector<std::uint8_t>& bytes) const;

  std::string Read(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace testing_support
