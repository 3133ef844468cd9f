/*
 * Turns the bytes of an accelerator table resource into entries. The header must fit, the bytes
 * after it must be exactly its count of entries, and each entry, decoded in order, must pass
 * Fault; otherwise the whole table is refused, naming the part at fault.
 */
#include "platform/pm/accel_table.h"

#include "platform/bytes/little_endian.h"
#include "platform/bytes/pm_resources.h"
#include "platform/bytes/read_result.h"

namespace pm {
namespace {

using pm_layout::AccelHeader;
using Entry = pm_layout::AccelEntry;
constexpr USHORT kKinds = AF_CHAR | AF_VIRTUALKEY;
constexpr USHORT kKnownOptions = kKinds | AF_SHIFT | AF_CONTROL | AF_ALT;

// What is wrong with the entry, or none.
std::optional<std::string_view> Fault(const AccelEntry& entry) {
  USHORT kind = entry.options & kKinds;
  if ((entry.options & ~kKnownOptions) != 0) return "unknown option bits";
  // Masking with kKinds leaves 0 when neither bit is set and kKinds when both are, so both cases
  // are refused here.
  if (kind != AF_CHAR && kind != AF_VIRTUALKEY) return "neither AF_CHAR nor AF_VIRTUALKEY";
  if (entry.key == 0) return "key 0";
  return std::nullopt;
}

}  // namespace

byteio::ReadResult<std::vector<AccelEntry>> ReadAccelTable(const unsigned char* bytes,
                                                           size_t size) {
  byteio::LittleEndianBytes in(bytes, size);
  if (bytes == nullptr || !in.Has(0, AccelHeader::kSize))
    return byteio::Refusal{"accelerator table header", "runs past the end"};
  // A count of 3 needs exactly three entry sizes after the header, and one byte more or less is
  // refused. This also keeps every entry the loop reads inside the bytes.
  if (size - AccelHeader::kSize != size_t(in.Get(0, AccelHeader::kCount)) * Entry::kSize)
    return byteio::Refusal{"accelerator table", "size does not match the count of entries"};
  std::vector<AccelEntry> entries;
  for (size_t at = AccelHeader::kSize; at < size; at += Entry::kSize) {
    AccelEntry entry{USHORT(in.Get(at, Entry::kOptions)), USHORT(in.Get(at, Entry::kKey)),
                     USHORT(in.Get(at, Entry::kCommand))};
    if (std::optional<std::string_view> fault = Fault(entry))
      return byteio::Refusal{"accelerator entry", *fault};
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace pm
