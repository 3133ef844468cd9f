/*
 * Gets and frees a module's resource under RunGuarded, so a fault in either step comes back as a
 * result code. The size query and the get run together in one guarded call. A moved-from or
 * released object holds null data, so its destructor's Release does nothing.
 */
#include "registry/module_resource.h"

#include <utility>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace quorvex {

ModuleResource::Outcome ModuleResource::Get(HMODULE module, ULONG type, ULONG id,
                                            std::optional<ModuleResource>& got) {
  ULONG size = 0;
  PVOID data = nullptr;
  APIRET result = NO_ERROR;
  APIRET guard = RunGuarded([&] {
    result = DosQueryResourceSize(module, type, id, &size);
    if (result == NO_ERROR) result = DosGetResource(module, type, id, &data);
  });
  if (guard != NO_ERROR) return Outcome::kFaulted;
  // A failed query or get, or a null pointer, counts as kMissing and leaves got untouched.
  if (result != NO_ERROR || data == nullptr) return Outcome::kMissing;
  got.emplace(ModuleResource(static_cast<const uint8_t*>(data), size));
  return Outcome::kGot;
}

ModuleResource::ModuleResource(ModuleResource&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

bool ModuleResource::Release() {
  if (data_ == nullptr) return true;
  // data_ is cleared before the free, so a second Release or the destructor never frees again,
  // even when this free faulted.
  PVOID data = const_cast<uint8_t*>(std::exchange(data_, nullptr));
  size_ = 0;
  return RunGuarded([&] { DosFreeResource(data); }) == NO_ERROR;
}

}  // namespace quorvex
