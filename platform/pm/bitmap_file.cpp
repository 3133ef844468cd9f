#include "bitmap_file.h"

#include "bytes/little_endian.h"

namespace pm {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr int32_t kMaxSide = 8192;

}  // namespace

std::optional<Picture> ReadBitmapFile(const unsigned char* bytes, size_t size) {
  byteio::LittleEndianBytes in(bytes, size);
  if (bytes == nullptr || !in.Has(0, kFileHeaderSize + 12) || in.Get(0, 2) != 0x4D42)
    return std::nullopt;
  const size_t bitsOffset = in.Get(10, 4);
  const size_t info = kFileHeaderSize;
  const uint32_t infoSize = in.Get(info, 4);
  Picture picture;
  size_t paletteEntry = 4;
  if (infoSize == 12) {  // OS/2 1.x: 16-bit sizes, 3-byte colour entries
    picture.width = int32_t(in.Get(info + 4, 2));
    picture.height = int32_t(in.Get(info + 6, 2));
    picture.bitCount = uint16_t(in.Get(info + 10, 2));
    paletteEntry = 3;
  } else if (infoSize >= 16 && in.Has(info, infoSize)) {
    picture.width = int32_t(in.Get(info + 4, 4));
    picture.height = int32_t(in.Get(info + 8, 4));
    picture.bitCount = uint16_t(in.Get(info + 14, 2));
    if (infoSize >= 20 && in.Get(info + 16, 4) != 0) return std::nullopt;  // compressed
  } else {
    return std::nullopt;
  }
  const uint16_t bits = picture.bitCount;
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxSide ||
      picture.height > kMaxSide || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
    return std::nullopt;
  std::vector<uint32_t> palette;
  if (bits != 24) {
    size_t entries = size_t(1) << bits;
    size_t start = info + infoSize;
    for (size_t i = 0; i < entries && in.Has(start + i * paletteEntry, 3); ++i) {
      size_t at = start + i * paletteEntry;
      palette.push_back(uint32_t(in.Get(at + 2, 1)) << 16 | uint32_t(in.Get(at + 1, 1)) << 8 |
                        in.Get(at, 1));
    }
  }
  const size_t stride = (size_t(picture.width) * bits + 31) / 32 * 4;
  if (!in.Has(bitsOffset, stride * size_t(picture.height))) return std::nullopt;
  picture.pixels.reserve(size_t(picture.width) * size_t(picture.height));
  for (int32_t row = 0; row < picture.height; ++row) {
    size_t line = bitsOffset + size_t(row) * stride;
    for (int32_t x = 0; x < picture.width; ++x) {
      if (bits == 24) {
        size_t at = line + size_t(x) * 3;
        picture.pixels.push_back(uint32_t(in.Get(at + 2, 1)) << 16 |
                                 uint32_t(in.Get(at + 1, 1)) << 8 | in.Get(at, 1));
        continue;
      }
      size_t bit = size_t(x) * bits;
      uint32_t index = (in.Get(line + bit / 8, 1) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      picture.pixels.push_back(index < palette.size() ? palette[index] : 0);
    }
  }
  return picture;
}

}  // namespace pm
