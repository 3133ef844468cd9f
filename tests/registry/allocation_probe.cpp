// Replaces the global operator new and delete of the test program with malloc and free that
// note the largest request while a probe is recording.
#include "tests/registry/allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> recording{false};
std::atomic<std::size_t> largest{0};

void* Allocate(std::size_t size) noexcept {
  if (recording.load(std::memory_order_relaxed)) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads seen, so the loop ends once largest is at least
    // size or the store succeeds, and concurrent requests can only raise the maximum; with largest
    // 100, a request of 40 never enters the loop.
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
  }
  // A zero-byte request is recorded as 0 but given 1 byte, so new never hands out the
  // possibly-null result of malloc(0).
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}

namespace testing_support {

AllocationProbe::AllocationProbe() {
  // Resetting before switching recording on makes Largest report only requests made during this
  // probe's lifetime.
  largest = 0;
  recording = true;
}

AllocationProbe::~AllocationProbe() {
  recording = false;
}

std::size_t AllocationProbe::Largest() const {
  return largest;
}

}  // namespace testing_support
