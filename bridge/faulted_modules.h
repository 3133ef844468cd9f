// The module files that faulted while this library was loaded: a module that faulted is not
// entered again for a later instance, which would cost a new start and its time limit each time,
// until its file changes.
#pragma once

#include <set>
#include <string>

namespace quorvex {

class FaultedModules {
 public:
  void Remember(const std::string& path);
  // The file is the one that faulted, unchanged (same file, size and time of last write).
  bool Contains(const std::string& path) const;

 private:
  std::set<std::string> versions_;
};

}  // namespace quorvex
