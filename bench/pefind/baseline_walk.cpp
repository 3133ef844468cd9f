/*
 * Walks a tree depth-first with an explicit stack of directory paths, and counts the regular files
 * whose first 64 bytes could be opened and read. Both public functions share this walk. They
 * differ only in how each file is opened: by its joined path from the working directory, or by its
 * bare name relative to the descriptor of the listing being read.
 */
#include "bench/pefind/baseline_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace pefind_bench {
namespace {

constexpr std::size_t kFirstBytes = 64;

// directory is AT_FDCWD for a full path.
bool ReadFirstBytes(int directory, const char* path) {
  const int descriptor = openat(directory, path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  char bytes[kFirstBytes];
  // An empty or short file still counts; only a failed read (−1) does not.
  const bool read = ::read(descriptor, bytes, sizeof bytes) >= 0;
  close(descriptor);
  return read;
}

std::size_t Walk(const std::string& root, bool relative) {
  std::size_t files = 0;
  std::vector<std::string> pending{root};
  while (!pending.empty()) {
    const std::string directory = std::move(pending.back());
    pending.pop_back();
    DIR* listing = opendir(directory.c_str());
    // A directory that cannot be opened is skipped silently, along with everything below it.
    if (listing == nullptr) continue;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = directory + "/" + name;
      // Only d_type decides. Symbolic links and entries reported as DT_UNKNOWN are neither
      // descended into nor counted.
      if (entry->d_type == DT_DIR) {
        pending.push_back(path);
      } else if (entry->d_type == DT_REG &&
                 (relative ? ReadFirstBytes(dirfd(listing), entry->d_name)
                           : ReadFirstBytes(AT_FDCWD, path.c_str()))) {
        ++files;
      }
    }
    closedir(listing);
  }
  return files;
}

}  // namespace

std::size_t ReadFirstBytesOfEveryFile(const std::string& root) {
  return Walk(root, false);
}

std::size_t ReadFirstBytesOfEveryFileAt(const std::string& root) {
  return Walk(root, true);
}

}  // namespace pefind_bench
