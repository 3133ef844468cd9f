// Feeds the same bytes to the readers of PM resources: bitmap files, dialog templates,
// accelerator tables, menu templates and string bundles; none may read outside them, whatever
// they hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/bytes/little_endian.h"
#include "platform/bytes/pm_resources.h"
#include "platform/pm/accel_table.h"
#include "platform/pm/bitmap_file.h"
#include "platform/pm/dialog_template.h"
#include "platform/pm/menu_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto picture = pm::ReadBitmapFile(data, size); picture) {
    if (picture->pixels.size() != size_t(picture->width) * size_t(picture->height))
      __builtin_trap();
  }
  if (auto items = pm::ReadDialogTemplate(data, size); items) {
    // Presentation parameters are a count and the bytes it counts, all inside the template.
    for (const pm::TemplateItem& item : *items) {
      if (item.presParams.empty()) continue;
      const byteio::LittleEndianBytes block(item.presParams.data(), item.presParams.size());
      if (!block.Has(0, 4) || item.presParams.size() != 4 + size_t(block.Get(0, 4)))
        __builtin_trap();
    }
  }
  if (auto table = pm::ReadAccelTable(data, size); table) {
    if (pm_layout::AccelHeader::kSize + table->size() * pm_layout::AccelEntry::kSize != size)
      __builtin_trap();
  }
  if (auto items = pm::ReadMenuTemplate(data, size); items) {
    // A text is taken from the bytes up to its NUL.
    for (const pm::MenuItem& item : *items)
      if (item.text.size() >= size) __builtin_trap();
  }
  const std::span<const uint8_t> bundle(data, size);
  for (size_t slot = 0; slot < pm_layout::StringBundle::kStrings; ++slot) {
    // A text lies inside the bundle, followed by the byte its length counts for the NUL.
    if (auto text = pm_layout::StringInBundle(bundle, slot); text) {
      const auto* first = reinterpret_cast<const uint8_t*>(text->data());
      if (first < data || text->size() >= size_t(data + size - first)) __builtin_trap();
    }
  }
  return 0;
}
