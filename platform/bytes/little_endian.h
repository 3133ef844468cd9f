// Bounds-checked reading of little-endian integers from bytes that came from outside: the one
// way every reader of files and resources takes a value out of them.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace byteio {

// A field of a fixed-size record: where it lies from the record's start and how wide it is.
// Every on-disk layout names its fields this way, so its reader and its writer cannot disagree.
struct Field {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t End() const { return offset + width; }
};

// True when the fields, in order, cover a record of size bytes with neither gap nor overlap:
// the compile-time check each layout makes of its record size.
constexpr bool FieldsFill(std::initializer_list<Field> fields, std::size_t size) {
  std::size_t end = 0;
  for (const Field& field : fields) {
    if (field.offset != end) return false;
    end = field.End();
  }
  return end == size;
}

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
  // The field of the record that begins at offset record.
  std::uint32_t Get(std::size_t record, Field field) const {
    return Get(record + field.offset, field.width);
  }
  bool Has(std::size_t record, Field field) const {
    return record <= bytes_.size() && Has(record + field.offset, field.width);
  }
  std::optional<std::span<const std::uint8_t>> Slice(std::size_t offset, std::size_t count) const {
    if (!Has(offset, count)) return std::nullopt;
    return bytes_.subspan(offset, count);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Stores value little-endian in the field of the record that begins at offset record, growing
// bytes when the field lies past their end.
inline void PutField(std::vector<std::uint8_t>& bytes, std::size_t record, Field field,
                     std::uint32_t value) {
  if (bytes.size() < record + field.End()) bytes.resize(record + field.End());
  for (std::size_t index = 0; index < field.width; ++index)
    bytes[record + field.offset + index] = static_cast<std::uint8_t>(value >> (8 * index));
}

}  // namespace byteio
