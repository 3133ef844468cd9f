// The resource tree of a PE image: type, then id, then language, each a directory of entries.
#include <optional>

#include "platform/bytes/little_endian.h"
#include "platform/posix/pe_sections.h"

namespace os2host::pe {
namespace {

constexpr size_t kDirectoryHeaderSize = 16;
constexpr size_t kNamedEntryCountField = 12;
constexpr size_t kIdEntryCountField = 14;
constexpr size_t kEntrySize = 8;
constexpr size_t kDataEntrySize = 16;
constexpr uint32_t kNameIsText = 0x80000000;
constexpr uint32_t kLeadsToDirectory = 0x80000000;

// An entry's target: another directory or a data entry, as an offset into the resource tree.
struct Target {
  bool directory = false;
  uint32_t offset = 0;
};

// The target of the entry with integer id in the directory at offset (the first entry when id is
// none); none when it is absent.
Checked<std::optional<Target>> FindEntry(const byteio::LittleEndianBytes& tree, uint32_t offset,
                                         std::optional<uint32_t> id) {
  if (!tree.Has(offset, kDirectoryHeaderSize))
    return Damage{"resource directory runs past the end"};
  size_t count =
      tree.Get(offset + kNamedEntryCountField, 2) + tree.Get(offset + kIdEntryCountField, 2);
  size_t entries = offset + kDirectoryHeaderSize;
  if (!tree.Has(entries, count * kEntrySize)) return Damage{"resource entries run past the end"};
  for (size_t index = 0; index < count; ++index) {
    uint32_t name = tree.Get(entries + index * kEntrySize, 4);
    uint32_t target = tree.Get(entries + index * kEntrySize + 4, 4);
    if (id && ((name & kNameIsText) != 0 || name != *id)) continue;
    return std::optional<Target>(
        Target{(target & kLeadsToDirectory) != 0, target & ~kLeadsToDirectory});
  }
  return std::optional<Target>();
}

}  // namespace

Checked<std::optional<std::vector<uint8_t>>> ReadResource(const SectionMap& sections,
                                                          DataDirectory directory, uint32_t type,
                                                          uint32_t id) {
  using Found = std::optional<std::vector<uint8_t>>;
  if (directory.address == 0 || directory.size == 0) return Found();
  std::optional<Bytes> bytes = sections.From(directory.address);
  if (!bytes) return Damage{"resource directory lies outside the sections"};
  byteio::LittleEndianBytes tree(bytes->data(), bytes->size());

  // The tree is three levels deep: each step must lead to a directory, the last to data.
  Target target{true, 0};
  for (std::optional<uint32_t> step :
       {std::optional(type), std::optional(id), std::optional<uint32_t>()}) {
    if (!target.directory) return Damage{"resource tree ends in data too early"};
    Checked<std::optional<Target>> entry = FindEntry(tree, target.offset, step);
    if (auto* damage = std::get_if<Damage>(&entry)) return std::move(*damage);
    std::optional<Target> next = std::get<std::optional<Target>>(entry);
    if (!next) return Found();
    target = *next;
  }
  if (target.directory) return Damage{"resource tree is deeper than type, id and language"};
  if (!tree.Has(target.offset, kDataEntrySize))
    return Damage{"resource data entry runs past the end"};
  std::optional<Bytes> data =
      sections.At(tree.Get(target.offset, 4), tree.Get(target.offset + 4, 4));
  if (!data) return Damage{"resource data lies outside the sections"};
  return Found(std::vector<uint8_t>(data->begin(), data->end()));
}

}  // namespace os2host::pe
