/*
 * Classifies a module file by its first bytes. An ELF header means a host shared object, and an LX
 * signature at offset 0 means a bare LX module. Otherwise the new-header offset given by the stub
 * is followed, and four bytes read there decide between LX and PE. A file that opens but fits none
 * of these is kUnknown; one that cannot be opened is kUnreadable.
 */
#include "platform/posix/modules_format.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>

#include "platform/bytes/little_endian.h"
#include "platform/bytes/module_stub.h"

namespace os2host {
namespace {

using Bytes = std::span<const uint8_t>;
using module_layout::DosStub;

// Reads the first two bytes of the span as a little-endian value and compares them with the
// signature.
bool HasSignature(Bytes bytes, uint16_t signature) {
  return byteio::ReadLittleEndian<uint16_t>(bytes, 0) == signature;
}

}  // namespace

ModuleFormat ModuleFormatOf(const std::string& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  if (!file) return ModuleFormat::kUnreadable;
  std::array<uint8_t, DosStub::kSize> header{};
  file.read(reinterpret_cast<char*>(header.data()), header.size());
  // The span covers only the bytes actually read, so a file shorter than the stub gives a shorter
  // span to every check below.
  Bytes bytes(header.data(), size_t(file.gcount()));

  static constexpr uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
  if (bytes.size() >= sizeof kElfMagic &&
      std::memcmp(bytes.data(), kElfMagic, sizeof kElfMagic) == 0)
    return ModuleFormat::kSharedObject;
  if (HasSignature(bytes, module_layout::kLxSignature)) return ModuleFormat::kLxModule;
  std::optional<uint32_t> newHeader = module_layout::NewHeaderOffset(bytes);
  // Without a new-header offset there is nothing further to look at.
  if (!newHeader) return ModuleFormat::kUnknown;
  std::array<uint8_t, 4> signature{};
  // The short first read may have set the stream's end and fail flags, and seekg and read would do
  // nothing until they are cleared.
  file.clear();
  file.seekg(std::streamoff(*newHeader));
  file.read(reinterpret_cast<char*>(signature.data()), signature.size());
  size_t got = size_t(file.gcount());
  const Bytes read(signature.data(), got);
  if (HasSignature(read, module_layout::kLxSignature)) return ModuleFormat::kLxModule;
  // A PE signature is the two checked bytes followed by two zero bytes, so a read that got fewer
  // than four bytes is never PE.
  if (got == 4 && HasSignature(read, module_layout::kPeSignature) && signature[2] == 0 &&
      signature[3] == 0)
    return ModuleFormat::kPeModule;
  return ModuleFormat::kUnknown;
}

}  // namespace os2host
