#include "accel_table.h"

#include "bytes/little_endian.h"
#include "bytes/pm_resources.h"

namespace pm {
namespace {

using pm_layout::AccelHeader;
using Entry = pm_layout::AccelEntry;
constexpr USHORT kKinds = AF_CHAR | AF_VIRTUALKEY;
constexpr USHORT kKnownOptions = kKinds | AF_SHIFT | AF_CONTROL | AF_ALT;

bool Valid(const AccelEntry& entry) {
  USHORT kind = entry.options & kKinds;
  return (entry.options & ~kKnownOptions) == 0 && (kind == AF_CHAR || kind == AF_VIRTUALKEY) &&
         entry.key != 0;
}

}  // namespace

std::optional<std::vector<AccelEntry>> ReadAccelTable(const unsigned char* bytes, size_t size) {
  byteio::LittleEndianBytes in(bytes, size);
  if (bytes == nullptr || !in.Has(0, AccelHeader::kSize) ||
      size - AccelHeader::kSize != size_t(in.Get(0, AccelHeader::kCount)) * Entry::kSize)
    return std::nullopt;
  std::vector<AccelEntry> entries;
  for (size_t at = AccelHeader::kSize; at < size; at += Entry::kSize) {
    AccelEntry entry{USHORT(in.Get(at, Entry::kOptions)), USHORT(in.Get(at, Entry::kKey)),
                     USHORT(in.Get(at, Entry::kCommand))};
    if (!Valid(entry)) return std::nullopt;
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace pm
