// Feeds the same bytes to the bitmap file reader and to the dialog template reader; neither may
// read outside them, whatever they hold.
#include <cstddef>
#include <cstdint>

#include "bitmap_file.h"
#include "dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto picture = pm::ReadBitmapFile(data, size); picture) {
    if (picture->pixels.size() != size_t(picture->width) * size_t(picture->height))
      __builtin_trap();
  }
  pm::ReadDialogTemplate(data, size);
  return 0;
}
