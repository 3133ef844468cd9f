// Feeds the same bytes to the bitmap file, dialog template and accelerator table readers; none
// may read outside them, whatever they hold.
#include <cstddef>
#include <cstdint>

#include "accel_table.h"
#include "bitmap_file.h"
#include "dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto picture = pm::ReadBitmapFile(data, size); picture) {
    if (picture->pixels.size() != size_t(picture->width) * size_t(picture->height))
      __builtin_trap();
  }
  pm::ReadDialogTemplate(data, size);
  if (auto table = pm::ReadAccelTable(data, size); table) {
    if (4 + table->size() * 6 != size) __builtin_trap();
  }
  return 0;
}
