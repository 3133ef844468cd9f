#include "accel_table.h"

#include "bytes/little_endian.h"

namespace pm {
namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kEntrySize = 6;
constexpr USHORT kKinds = AF_CHAR | AF_VIRTUALKEY;
constexpr USHORT kKnownOptions = kKinds | AF_SHIFT | AF_CONTROL | AF_ALT;

bool Valid(const AccelEntry& entry) {
  USHORT kind = entry.options & kKinds;
  return (entry.options & ~kKnownOptions) == 0 && (kind == AF_CHAR || kind == AF_VIRTUALKEY) &&
         entry.key != 0;
}

}  // namespace

std::optional<std::vector<AccelEntry>> ReadAccelTable(const unsigned char* bytes, size_t size) {
  if (bytes == nullptr) return std::nullopt;
  std::span<const uint8_t> in(bytes, size);
  std::optional<USHORT> count = byteio::ReadLittleEndian<USHORT>(in, 0);
  std::optional<USHORT> codePage = byteio::ReadLittleEndian<USHORT>(in, 2);
  if (!count || !codePage || size - kHeaderSize != size_t(*count) * kEntrySize) return std::nullopt;
  std::vector<AccelEntry> entries;
  for (size_t at = kHeaderSize; at < size; at += kEntrySize) {
    std::optional<USHORT> options = byteio::ReadLittleEndian<USHORT>(in, at);
    std::optional<USHORT> key = byteio::ReadLittleEndian<USHORT>(in, at + 2);
    std::optional<USHORT> command = byteio::ReadLittleEndian<USHORT>(in, at + 4);
    if (!options || !key || !command) return std::nullopt;
    AccelEntry entry{*options, *key, *command};
    if (!Valid(entry)) return std::nullopt;
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace pm
