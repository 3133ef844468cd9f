// The PE reader over arbitrary files: an image it accepts answers every look-up of what it holds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "platform/posix/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = os2host::PeImage::Read(std::span<const std::uint8_t>(data, size));
  const auto* image = std::get_if<os2host::PeImage>(&read);
  if (image == nullptr) return 0;
  for (const os2host::PeExport& entry : image->Exports()) {
    if (image->FindExport(entry.ordinal) == nullptr) __builtin_trap();
    if (!entry.name.empty() && image->FindExport(entry.name) == nullptr) __builtin_trap();
  }
  volatile std::uint8_t sum = 0;
  for (std::uint8_t byte : image->VersionResource()) sum = std::uint8_t(sum + byte);
  return 0;
}
