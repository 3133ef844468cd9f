/*
 * Parses an in-memory bitmap file into a Picture of 0xRRGGBB pixels, bottom row first. It checks
 * the file header's type, then picks the short core layout or the longer information layout from
 * the header's size field. Compressed and out-of-range images are rejected, and up to 2^bits
 * palette entries are read. Each padded row is then unpacked. Every read goes through
 * LittleEndianBytes after a Has check, and every failure comes back as a Refusal naming the part
 * and the reason.
 */
#include "platform/pm/bitmap_file.h"

#include "platform/bytes/little_endian.h"
#include "platform/bytes/pm_resources.h"
#include "platform/bytes/read_result.h"

namespace pm {
namespace {

using pm_layout::BitmapCoreHeader;
using pm_layout::BitmapFileHeader;
using pm_layout::BitmapInfoHeader;

// Limits width and height, so a picture holds at most 8192 × 8192 = 67,108,864 pixels.
constexpr int32_t kMaxSide = 8192;

}  // namespace

byteio::ReadResult<Picture> ReadBitmapFile(const unsigned char* bytes, size_t size) {
  using byteio::Refusal;
  byteio::LittleEndianBytes in(bytes, size);
  // Both fixed headers must fit before the size field can be read; the core header is the shortest
  // accepted.
  if (bytes == nullptr || !in.Has(0, BitmapFileHeader::kSize + BitmapCoreHeader::kSize))
    return Refusal{"bitmap headers", "run past the end"};
  if (in.Get(0, BitmapFileHeader::kType) != BitmapFileHeader::kBitmapType)
    return Refusal{"bitmap file header", "type is not BM"};
  const size_t bitsOffset = in.Get(0, BitmapFileHeader::kBitsOffset);
  const size_t info = BitmapFileHeader::kSize;
  const uint32_t infoSize = in.Get(info, BitmapInfoHeader::kHeaderSize);
  Picture picture;
  size_t paletteEntry = BitmapInfoHeader::kPaletteEntry;
  // Only an exactly core-sized header uses the core layout and its shorter palette entries. Any
  // other size must be at least kMinSize and lie wholly inside the bytes.
  if (infoSize == BitmapCoreHeader::kSize) {
    picture.width = int32_t(in.Get(info, BitmapCoreHeader::kWidth));
    picture.height = int32_t(in.Get(info, BitmapCoreHeader::kHeight));
    picture.bitCount = uint16_t(in.Get(info, BitmapCoreHeader::kBitCount));
    paletteEntry = BitmapCoreHeader::kPaletteEntry;
  } else if (infoSize >= BitmapInfoHeader::kMinSize && in.Has(info, infoSize)) {
    picture.width = int32_t(in.Get(info, BitmapInfoHeader::kWidth));
    picture.height = int32_t(in.Get(info, BitmapInfoHeader::kHeight));
    picture.bitCount = uint16_t(in.Get(info, BitmapInfoHeader::kBitCount));
    // Compression is checked only when the header is long enough to hold that field.
    if (infoSize >= BitmapInfoHeader::kSize && in.Get(info, BitmapInfoHeader::kCompression) != 0)
      return Refusal{"bitmap information header", "compressed"};
  } else {
    return Refusal{"bitmap information header", "size unknown or past the end"};
  }
  const uint16_t bits = picture.bitCount;
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxSide ||
      picture.height > kMaxSide)
    return Refusal{"bitmap information header", "width or height out of range"};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
    return Refusal{"bitmap information header", "bits per pixel not 1, 4, 8 or 24"};
  std::vector<uint32_t> palette;
  if (bits != 24) {
    // 2, 16 or 256 entries. The loop stops early when the bytes end, and any index past a short
    // table becomes black.
    size_t entries = size_t(1) << bits;
    size_t start = info + infoSize;
    for (size_t i = 0; i < entries && in.Has(start + i * paletteEntry, 3); ++i) {
      size_t at = start + i * paletteEntry;
      // Each entry is stored blue, green, red and is assembled here into 0xRRGGBB.
      palette.push_back(uint32_t(in.Get(at + 2, 1)) << 16 | uint32_t(in.Get(at + 1, 1)) << 8 |
                        in.Get(at, 1));
    }
  }
  // Rows are padded to 4 bytes: width 10 at 4 bits is 40 bits, and (40 + 31) / 32 × 4 gives 8
  // bytes.
  const size_t stride = (size_t(picture.width) * bits + 31) / 32 * 4;
  // All rows are checked at once, so the per-pixel reads below stay inside the bytes.
  if (!in.Has(bitsOffset, stride * size_t(picture.height)))
    return Refusal{"bitmap rows", "run past the end"};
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
      // Pixels are packed from the high bits down. At 4 bits, x 3 starts at bit 12: byte 1, shift
      // 8 − 4 − 4 = 0, so the low nibble.
      uint32_t index = (in.Get(line + bit / 8, 1) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      picture.pixels.push_back(index < palette.size() ? palette[index] : 0);
    }
  }
  return picture;
}

}  // namespace pm
