// Bounds-checked reading of little-endian integers from bytes that came from outside: the one
// way every reader of files and resources takes a value out of them.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace byteio {

// The value of type T stored little-endian at offset, or nothing when it does not fit.
template <std::unsigned_integral T>
std::optional<T> ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Checked by subtraction: offset + sizeof(T) could wrap around.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value = 0;
  for (std::size_t index = 0; index < sizeof(T); ++index) {
    value = static_cast<T>(value | (static_cast<T>(bytes[offset + index]) << (8 * index)));
  }
  return value;
}

// Bytes that a reader checks record by record: Has tells whether an extent lies inside them, Get
// and Slice take fields from it. A field outside reads as 0 or none rather than past the end.
class LittleEndianBytes {
 public:
  LittleEndianBytes(const unsigned char* bytes, std::size_t size)
      : bytes_(bytes, bytes != nullptr ? size : 0) {}

  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // The unsigned value of width 1, 2 or 4 bytes at offset.
  std::uint32_t Get(std::size_t offset, std::size_t width) const {
    switch (width) {
      case 1:
        return ReadLittleEndian<std::uint8_t>(bytes_, offset).value_or(0);
      case 2:
        return ReadLittleEndian<std::uint16_t>(bytes_, offset).value_or(0);
      default:
        return ReadLittleEndian<std::uint32_t>(bytes_, offset).value_or(0);
    }
  }
  std::optional<std::span<const std::uint8_t>> Slice(std::size_t offset, std::size_t count) const {
    if (!Has(offset, count)) return std::nullopt;
    return bytes_.subspan(offset, count);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace byteio
