// Reading the bitmap files that BITMAP resources hold: the "BM" file header, then a Windows or
// OS/2 (1.x or 2.x) information header, the colour table and the bottom-up rows, uncompressed,
// with 1, 4, 8 or 24 bits per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/bytes/read_result.h"

namespace pm {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, bottom row first
  uint16_t bitCount = 0;
};

// The picture, or the part that makes the bytes no such bitmap (every read is checked against
// the size).
byteio::ReadResult<Picture> ReadBitmapFile(const unsigned char* bytes, size_t size);

}  // namespace pm
