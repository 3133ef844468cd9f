// The DOS stub in front of a module's own header: "MZ", and at 0x3C the offset of the header that
// follows it (an LX or PE header, each known by its two-letter signature). A module file either
// begins with its header or with such a stub.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/bytes/little_endian.h"

namespace module_layout {

using byteio::Field;

// Two letters as the 16-bit little-endian word a file stores them in.
constexpr std::uint16_t SignatureWord(char first, char second) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(first) |
                                    static_cast<std::uint8_t>(second) << 8);
}

struct DosStub {
  static constexpr Field kSignature{0, 2};
  static constexpr Field kNewHeader{0x3C, 4};  // from the start of the file
  static constexpr std::size_t kSize = 0x40;   // the stub's header, up to and with kNewHeader
  static constexpr std::uint16_t kMagic = SignatureWord('M', 'Z');
};
static_assert(DosStub::kNewHeader.End() == DosStub::kSize);

inline constexpr std::uint16_t kLxSignature = SignatureWord('L', 'X');
inline constexpr std::uint16_t kPeSignature = SignatureWord('P', 'E');

// The offset the stub at the start of bytes points at, or none when bytes do not begin with
// "MZ" or end before the pointer.
inline std::optional<std::uint32_t> NewHeaderOffset(std::span<const std::uint8_t> bytes) {
  const byteio::LittleEndianBytes file(bytes.data(), bytes.size());
  if (!file.Has(0, DosStub::kNewHeader) || file.Get(0, DosStub::kSignature) != DosStub::kMagic)
    return std::nullopt;
  return file.Get(0, DosStub::kNewHeader);
}

}  // namespace module_layout
