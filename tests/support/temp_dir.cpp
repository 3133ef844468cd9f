#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Gives the owner every right on the directory and the directories below it (links are not
// followed), so that remove_all can empty them.
void MakeRemovable(const fs::path& directory) {
  std::error_code ignored;
  fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (fs::directory_iterator entry(directory, ignored), end; entry != end;
       entry.increment(ignored)) {
    if (entry->symlink_status(ignored).type() == fs::file_type::directory)
      MakeRemovable(entry->path());
  }
}

}  // namespace

TempDir::TempDir(std::string_view prefix, const fs::path& parent) {
  std::string pattern =
      ((parent.empty() ? fs::temp_directory_path() : parent) / (std::string(prefix) + "-XXXXXX"))
          .string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror(("cannot make the temporary directory " + pattern).c_str());
    abort();
  }
  path_ = fs::canonical(pattern).string();
}

TempDir::~TempDir() {
  MakeRemovable(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string file = File(name);
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  // A test that goes on without its file would check the wrong thing.
  if (!out) {
    std::perror(("cannot write " + file).c_str());
    abort();
  }
  return file;
}

std::string TempDir::Write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
  return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream file(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace testing_support
