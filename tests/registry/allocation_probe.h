// Records the largest single allocation made through operator new while a probe is alive, so
// that a test can show a reader allocates no more than its input could justify.
#pragma once

#include <cstddef>

namespace testing_support {

class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  std::size_t Largest() const;
};

}  // namespace testing_support
