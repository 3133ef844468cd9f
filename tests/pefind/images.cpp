/*
 * Builds small executable images byte by byte and checks bytes against the PE rule without calling
 * the finder, so the tests have an independent answer. StubPointingAt writes an "MZ" stub whose
 * new-header pointer names an offset, with the signature placed there. FormatSaysPe reads that
 * pointer through LittleEndian32.
 */
#include "tests/pefind/images.h"

namespace pefind_test {

std::string StubPointingAt(std::string_view signature, std::uint32_t offset) {
  // A zeroed 0x40-byte stub. The pointer is written low byte first, so 0x80 becomes 80 00 00 00.
  std::string image(0x40, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  for (std::size_t index = 0; index < 4; ++index) {
    image[kNewHeaderPointer + index] = static_cast<char>((offset >> (8 * index)) & 0xFF);
  }
  // The signature is placed only past the stub and below 0x10000. With the default 0x80 the image
  // is padded to 0x80, then gets "PE" and two zeros: 0x84 bytes. Offsets 0 or 0x10000 leave a bare
  // 0x40-byte stub.
  if (offset >= image.size() && offset < 0x10000) {
    image.resize(offset, '\0');
    image += signature;
    image += std::string(2, '\0');
  }
  return image;
}

std::string PeImage() {
  return StubPointingAt("PE");
}

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + index]))
             << (8 * index);
  }
  return value;
}

bool FormatSaysPe(std::string_view bytes) {
  // A file that starts with "PE" needs no stub.
  if (bytes.substr(0, 2) == "PE") return true;
  if (bytes.substr(0, 2) != "MZ" || bytes.size() < kNewHeaderPointer + 4) return false;
  const std::uint32_t offset = LittleEndian32(bytes, kNewHeaderPointer);
  // offset < size keeps substr from throwing. When offset is the last byte, substr yields one
  // character, so a lone "P" is not PE.
  return offset < bytes.size() && bytes.substr(offset, 2) == "PE";
}

}  // namespace pefind_test
