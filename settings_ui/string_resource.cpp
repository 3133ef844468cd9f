/*
 * Loads a string by id from a module's string table. The bundle holding the id is fetched as a
 * resource, the string in its slot is copied out, and ResourceData frees the resource when it goes
 * out of scope.
 */
#include "settings_ui/string_resource.h"

#include <span>

#include "platform/bytes/pm_resources.h"
#include "platform/os2/doscalls.h"

namespace quorvex {
namespace {

using pm_layout::StringBundle;

class ResourceData {
 public:
  ResourceData(HMODULE module, ULONG type, ULONG id) {
    // A failed fetch or size query leaves an empty span, so the lookup gets no bytes.
    if (DosGetResource(module, type, id, &data_) != NO_ERROR ||
        DosQueryResourceSize(module, type, id, &size_) != NO_ERROR)
      size_ = 0;
  }
  ~ResourceData() {
    if (data_ != nullptr) DosFreeResource(data_);
  }
  ResourceData(const ResourceData&) = delete;
  ResourceData& operator=(const ResourceData&) = delete;

  std::span<const std::uint8_t> Bytes() const {
    if (data_ == nullptr) return {};
    return {static_cast<const std::uint8_t*>(data_), size_};
  }

 private:
  PVOID data_ = nullptr;
  ULONG size_ = 0;
};

}  // namespace

std::optional<std::string> LoadResourceString(HMODULE module, ULONG id) {
  ResourceData bundle(module, RT_STRING, StringBundle::BundleOf(id));
  std::optional<std::string_view> text =
      pm_layout::StringInBundle(bundle.Bytes(), StringBundle::SlotOf(id));
  if (!text) return std::nullopt;
  // The string is copied before the bundle is destroyed, because the view points into the
  // resource.
  return std::string(*text);
}

}  // namespace quorvex
