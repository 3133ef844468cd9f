#include "string_resource.h"

#include "os2/doscalls.h"

namespace quorvex {
namespace {

constexpr ULONG kStringsPerBundle = 16;
constexpr ULONG kCodePageBytes = 2;

class ResourceData {
 public:
  ResourceData(HMODULE module, ULONG type, ULONG id) {
    if (DosGetResource(module, type, id, &data_) != NO_ERROR ||
        DosQueryResourceSize(module, type, id, &size_) != NO_ERROR)
      size_ = 0;
  }
  ~ResourceData() {
    if (data_ != nullptr) DosFreeResource(data_);
  }
  ResourceData(const ResourceData&) = delete;
  ResourceData& operator=(const ResourceData&) = delete;

  const UCHAR* Bytes() const { return static_cast<const UCHAR*>(data_); }
  ULONG Size() const { return data_ != nullptr ? size_ : 0; }

 private:
  PVOID data_ = nullptr;
  ULONG size_ = 0;
};

}  // namespace

std::optional<std::string> LoadResourceString(HMODULE module, ULONG id) {
  ResourceData bundle(module, RT_STRING, id / kStringsPerBundle + 1);
  ULONG at = kCodePageBytes;
  for (ULONG slot = 0; slot < kStringsPerBundle && at < bundle.Size(); ++slot) {
    ULONG length = bundle.Bytes()[at];
    if (length == 0 || at + 1 + length > bundle.Size()) return std::nullopt;
    if (slot == id % kStringsPerBundle) {
      if (length == 1) return std::nullopt;
      return std::string(reinterpret_cast<const char*>(bundle.Bytes() + at + 1), length - 1);
    }
    at += 1 + length;
  }
  return std::nullopt;
}

}  // namespace quorvex
