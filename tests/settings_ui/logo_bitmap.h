// The committed logo frames, read from their BMP files (4 bits per pixel), as the expected
// pictures of the plug-in window.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os2/os2def.h"

namespace settings_ui_test {

class LogoBitmap {
 public:
  static constexpr LONG kWidth = 88;
  static constexpr LONG kHeight = 19;

  // Bitmap 4000 + frame.
  explicit LogoBitmap(int frame) {
    std::ifstream file(std::string(QUORVEX_SOURCE_DIR) + "/settings_ui/resources/LOGO" +
                           std::to_string(4000 + frame) + ".BMP",
                       std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(file), {});
  }

  bool Valid() const { return bytes_.size() >= Offset() + size_t(kHeight) * kRowBytes; }

  // The colour (0xRRGGBB) at (x, y), y = 0 being the bottom row.
  ULONG At(LONG x, LONG y) const {
    UCHAR packed = bytes_[Offset() + size_t(y) * kRowBytes + size_t(x) / 2];
    UCHAR index = x % 2 != 0 ? packed & 0x0F : packed >> 4;
    size_t entry = kPaletteOffset + size_t(index) * 4;
    return ULONG(bytes_[entry]) | ULONG(bytes_[entry + 1]) << 8 | ULONG(bytes_[entry + 2]) << 16;
  }

 private:
  static constexpr size_t kRowBytes = 44;
  static constexpr size_t kPaletteOffset = 14 + 40;

  size_t Offset() const {
    if (bytes_.size() < 14) return 0;
    return size_t(bytes_[10]) | size_t(bytes_[11]) << 8 | size_t(bytes_[12]) << 16;
  }

  std::vector<UCHAR> bytes_;
};

}  // namespace settings_ui_test
