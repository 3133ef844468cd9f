#include "modules_format.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>

namespace os2host {
namespace {

using Bytes = std::span<const uint8_t>;

// Little-endian value at offset, none when it does not lie wholly inside bytes.
template <typename T>
std::optional<T> read(Bytes bytes, size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= T(T(bytes[offset + i]) << (8 * i));
  return value;
}

bool HasSignature(Bytes bytes, size_t offset, const char (&signature)[3]) {
  std::optional<uint16_t> word = read<uint16_t>(bytes, offset);
  return word && *word == uint16_t(uint8_t(signature[0]) | uint8_t(signature[1]) << 8);
}

constexpr size_t kStubHeaderSize = 0x40;
constexpr size_t kNewHeaderOffsetField = 0x3C;

}  // namespace

ModuleFormat ModuleFormatOf(const std::string& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  if (!file) return ModuleFormat::kUnreadable;
  std::array<uint8_t, kStubHeaderSize> header{};
  file.read(reinterpret_cast<char*>(header.data()), header.size());
  Bytes bytes(header.data(), size_t(file.gcount()));

  static constexpr uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
  if (bytes.size() >= sizeof kElfMagic &&
      std::memcmp(bytes.data(), kElfMagic, sizeof kElfMagic) == 0)
    return ModuleFormat::kSharedObject;
  if (HasSignature(bytes, 0, "LX")) return ModuleFormat::kLxModule;
  if (!HasSignature(bytes, 0, "MZ")) return ModuleFormat::kUnknown;

  std::optional<uint32_t> newHeader = read<uint32_t>(bytes, kNewHeaderOffsetField);
  if (!newHeader) return ModuleFormat::kUnknown;
  std::array<uint8_t, 4> signature{};
  file.clear();
  file.seekg(std::streamoff(*newHeader));
  file.read(reinterpret_cast<char*>(signature.data()), signature.size());
  size_t got = size_t(file.gcount());
  if (got >= 2 && HasSignature(Bytes(signature), 0, "LX")) return ModuleFormat::kLxModule;
  if (got == 4 && HasSignature(Bytes(signature), 0, "PE") && signature[2] == 0 && signature[3] == 0)
    return ModuleFormat::kPeModule;
  return ModuleFormat::kUnknown;
}

}  // namespace os2host
