// Small files in the executable formats Surpen tells apart, built byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes/module_stub.h"

namespace pefind_test {

// Where the DOS stub keeps the offset of the new header.
inline constexpr std::uint32_t kNewHeaderPointer = module_layout::DosStub::kNewHeader.offset;

// An "MZ" stub whose pointer holds offset, with signature written at that offset (when
// it lies inside the image) followed by two zero bytes.
std::string StubPointingAt(std::string_view signature, std::uint32_t offset = 0x80);

// A Win32 PE image: an "MZ" stub pointing at "PE\0\0".
std::string PeImage();

// The little-endian 32-bit value at offset, as the format stores it.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t offset);

// What the format says of these bytes: "PE" at the start, or "MZ" at the start and "PE" at the
// offset stored in the stub. Reads beyond the end find nothing.
bool FormatSaysPe(std::string_view bytes);

}  // namespace pefind_test
