// An environment variable changed for one scope: set, or unset for a null value, and given back
// its earlier value (or absence) when the scope ends, so that no test leaks it into another.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace testing_support {

class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const char* value);
  ScopedEnvironment(std::string name, const std::string& value)
      : ScopedEnvironment(std::move(name), value.c_str()) {}
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace testing_support
