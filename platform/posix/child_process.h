// Programs the platform runs beside the calling process: the Wine host of a PE module and the
// Wine tools that prepare its prefix.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace os2host {

// A child that is killed and reaped when this goes, unless it was reaped before.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts arguments[0] (a path) with the environment given; standard input and output come
  // from the descriptors given, -1 meaning the null device. Standard error is inherited unless
  // quiet. Empty when it cannot start.
  static ChildProcess Start(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, int input, int output,
                            bool quiet);

  bool running() const { return pid_ > 0; }
  // Readable once the child has ended; -1 when the system offers no such descriptor.
  int endedDescriptor() const { return pidDescriptor_; }

  // Waits until the child ends or the time is up; its exit status, or -1 when it was killed
  // at the end of the wait.
  int WaitOrKill(std::chrono::milliseconds limit);
  void Kill();
  // Caps the data memory of the child, and of what it starts from now on; false when the system
  // refuses.
  bool LimitDataMemory(std::uint64_t bytes);

 private:
  void ClosePidDescriptor();

  pid_t pid_ = -1;
  int pidDescriptor_ = -1;
};

// The environment of this process with the named variables replaced or added ("NAME=value").
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& replacements);

}  // namespace os2host
