// The one way the PM layer's readers of resource bytes take a value out of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pm {

using ByteView = std::span<const unsigned char>;

// The little-endian value at offset, none when it does not lie wholly inside bytes.
template <typename T>
std::optional<T> read(ByteView bytes, size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= T(T(bytes[offset + i]) << (8 * i));
  return value;
}

}  // namespace pm
