// Module resources, read from the table the resource compiler linked into each module, or from the
// file of a Win32 module.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>

#include "platform/os2/doscalls.h"
#include "platform/posix/modules_host.h"
#include "platform/posix/pe_image.h"

namespace os2host {
namespace {

// Each resource handed out is a copy held here until DosFreeResource: freeing twice or freeing a
// pointer that was never handed out is an error instead of a crash, and the copy stays valid
// when its module is freed first.
class ResourceCopies {
 public:
  PVOID Add(std::span<const uint8_t> bytes) {
    auto copy = std::make_unique<unsigned char[]>(std::max<size_t>(bytes.size(), 1));
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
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
  std::span<const uint8_t> bytes;
  std::shared_ptr<const PeImage> image;  // keeps a Win32 module's bytes while they are copied
  APIRET error = NO_ERROR;
};

constexpr ULONG kWin32DescriptionId = 1;

Lookup FindResource(HMODULE hmod, ULONG type, ULONG id) {
  std::optional<ModuleRecord> record = ModuleOrExecutable(hmod);
  if (!record) return {{}, nullptr, ERROR_INVALID_HANDLE};
  // A Win32 module shows its version resource as RCDATA 1, the way the Win32 compatibility layer
  // of OS/2 presents a Win32 plug-in's description.
  if (record->peImage != nullptr) {
    std::span<const uint8_t> version = record->peImage->VersionResource();
    if (type == RT_RCDATA && id == kWin32DescriptionId && !version.empty())
      return {version, record->peImage, NO_ERROR};
    return {{}, nullptr, ERROR_RESOURCE_NOT_FOUND};
  }
  const Os2ResourceEntry* entry = record->border.resources;
  for (; entry != nullptr && entry->data != nullptr; ++entry)
    if (entry->type == type && entry->id == id)
      return {{entry->data, entry->size}, nullptr, NO_ERROR};
  return {{}, nullptr, ERROR_RESOURCE_NOT_FOUND};
}

}  // namespace
}  // namespace os2host

using namespace os2host;

APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb) {
  if (ppb == nullptr) return ERROR_INVALID_PARAMETER;
  Lookup found = FindResource(hmod, idType, idName);
  if (found.error != NO_ERROR) return found.error;
  *ppb = Copies().Add(found.bytes);
  return NO_ERROR;
}

APIRET DosFreeResource(PVOID pb) {
  return Copies().Release(pb) ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

APIRET DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pulsize) {
  if (pulsize == nullptr) return ERROR_INVALID_PARAMETER;
  Lookup found = FindResource(hmod, idType, idName);
  if (found.error != NO_ERROR) return found.error;
  *pulsize = ULONG(found.bytes.size());
  return NO_ERROR;
}
