// A resource got from a loaded module, released again on every path.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/os2/os2def.h"

namespace quorvex {

class ModuleResource {
 public:
  // What getting a resource came to.
  enum class Outcome { kGot, kMissing, kFaulted };

  // Gets resource (type, id) of module; the platform calls run under the fault guard.
  static Outcome Get(HMODULE module, ULONG type, ULONG id, std::optional<ModuleResource>& got);

  ModuleResource(ModuleResource&& other) noexcept;
  ModuleResource& operator=(ModuleResource&&) = delete;
  ModuleResource(const ModuleResource&) = delete;
  ModuleResource& operator=(const ModuleResource&) = delete;
  ~ModuleResource() { Release(); }

  std::span<const uint8_t> Bytes() const { return {data_, size_}; }

  // Gives the resource back under the fault guard; false when that faulted. Later calls do
  // nothing.
  bool Release();

 private:
  ModuleResource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  const uint8_t* data_;
  size_t size_;
};

}  // namespace quorvex
