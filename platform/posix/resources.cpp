// Module resources, read from the table the resource compiler linked into each module.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "modules_host.h"
#include "os2/doscalls.h"

namespace os2host {
namespace {

// Each resource handed out is a copy held here until DosFreeResource: freeing twice or freeing a
// pointer that was never handed out is an error instead of a crash, and the copy stays valid
// when its module is freed first.
class ResourceCopies {
 public:
  PVOID Add(const Os2ResourceEntry& entry) {
    auto copy = std::make_unique<unsigned char[]>(std::max<ULONG>(entry.size, 1));
    std::memcpy(copy.get(), entry.data, entry.size);
    PVOID pointer = copy.get();
    std::lock_guard lock(mutex_);
    copies_.emplace(pointer, std::move(copy));
    return pointer;
  }

  bool Release(PVOID pointer) {
    std::lock_guard lock(mutex_);
    return copies_.erase(pointer) == 1;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<PVOID, std::unique_ptr<unsigned char[]>> copies_;
};

ResourceCopies& Copies() {
  static ResourceCopies* copies = new ResourceCopies;
  return *copies;
}

struct Lookup {
  const Os2ResourceEntry* entry = nullptr;
  APIRET error = NO_ERROR;
};

Lookup FindResource(HMODULE hmod, ULONG type, ULONG id) {
  std::optional<ModuleRecord> record = ModuleOrExecutable(hmod);
  if (!record) return {nullptr, ERROR_INVALID_HANDLE};
  const Os2ResourceEntry* entry = record->border.resources;
  for (; entry != nullptr && entry->data != nullptr; ++entry)
    if (entry->type == type && entry->id == id) return {entry, NO_ERROR};
  return {nullptr, ERROR_RESOURCE_NOT_FOUND};
}

}  // namespace
}  // namespace os2host

using namespace os2host;

APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb) {
  if (ppb == nullptr) return ERROR_INVALID_PARAMETER;
  Lookup found = FindResource(hmod, idType, idName);
  if (found.error != NO_ERROR) return found.error;
  *ppb = Copies().Add(*found.entry);
  return NO_ERROR;
}

APIRET DosFreeResource(PVOID pb) {
  return Copies().Release(pb) ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

APIRET DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pulsize) {
  if (pulsize == nullptr) return ERROR_INVALID_PARAMETER;
  Lookup found = FindResource(hmod, idType, idName);
  if (found.error != NO_ERROR) return found.error;
  *pulsize = found.entry->size;
  return NO_ERROR;
}
