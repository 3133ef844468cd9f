// Bounds-checked reading of little-endian integers from bytes that came from outside.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quorvex {

// The value of type T stored little-endian at offset, or nothing when it does not fit.
template <std::unsigned_integral T>
std::optional<T> ReadLittleEndian(std::span<const uint8_t> bytes, size_t offset) {
  // Checked by subtraction: offset + sizeof(T) could wrap around.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value = 0;
  for (size_t index = 0; index < sizeof(T); ++index) {
    value = static_cast<T>(value | (static_cast<T>(bytes[offset + index]) << (8 * index)));
  }
  return value;
}

}  // namespace quorvex
