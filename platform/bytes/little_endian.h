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

}  // namespace byteio
