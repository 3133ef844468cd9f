// The PE headers and section table, checked whole before any table is read through them.
#include "platform/posix/pe_image.h"

#include <algorithm>
#include <utility>

#include "platform/bytes/little_endian.h"
#include "platform/bytes/module_stub.h"
#include "platform/posix/pe_sections.h"

namespace os2host {
namespace {

using pe::Bytes;
using pe::Checked;
using pe::Damage;
using pe::DataDirectory;

constexpr size_t kSignatureSize = 4;
constexpr size_t kFileHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kDataDirectoryEntrySize = 8;

// Fields of the file header, relative to its start.
constexpr size_t kMachineField = 0;
constexpr size_t kSectionCountField = 2;
constexpr size_t kOptionalHeaderSizeField = 16;
constexpr size_t kCharacteristicsField = 18;
// A file header without this characteristics bit is refused as a program (kNotDll).
constexpr uint16_t kImageFileDll = 0x2000;

// Only these two machines are accepted, and each requires its own optional header magic, so a
// PE32+ header under an i386 machine field is refused as damaged.
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineX86_64 = 0x8664;
constexpr uint16_t kMagicPe32 = 0x010B;
constexpr uint16_t kMagicPe32Plus = 0x020B;

// Where the count of data directories and the directories start in each optional header form.
struct OptionalHeaderForm {
  uint16_t magic;
  size_t directoryCountField;
  size_t directoriesStart;
};
// In PE32+ the count and the directories sit 16 bytes later than in PE32; ReadHeaders checks that
// the optional header reaches directoriesStart before reading the count.
constexpr OptionalHeaderForm kPe32{kMagicPe32, 92, 96};
constexpr OptionalHeaderForm kPe32Plus{kMagicPe32Plus, 108, 112};

// The version resource is looked up as this type and id in its first language; a directory index
// at or past the header's count reads as empty.
constexpr uint32_t kExportDirectoryIndex = 0;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kVersionResourceId = 1;

PeRefusal Refused(PeRefusal::Kind kind, std::string reason) {
  return PeRefusal{kind, std::move(reason)};
}

// The raw spans in sections point into the bytes given to Read, so Headers is only valid while
// that span is.
struct Headers {
  PeMachine machine;
  DataDirectory exports;
  DataDirectory resources;
  pe::SectionMap sections;
};

// An index at or past count yields address and size 0, which ReadResource treats as no table. The
// caller has already checked that count entries lie inside the optional header, and so inside the
// file.
DataDirectory DirectoryAt(const byteio::LittleEndianBytes& file, size_t directories, uint32_t count,
                          uint32_t index) {
  if (index >= count) return {};
  size_t entry = directories + index * kDataDirectoryEntrySize;
  return DataDirectory{file.Get(entry, 4), file.Get(entry + 4, 4)};
}

std::variant<Headers, PeRefusal> ReadHeaders(Bytes bytes) {
  using Kind = PeRefusal::Kind;
  byteio::LittleEndianBytes file(bytes.data(), bytes.size());
  // A missing MZ stub or a missing signature at the offset it names makes the bytes not PE rather
  // than damaged.
  std::optional<uint32_t> newHeader = module_layout::NewHeaderOffset(bytes);
  if (!newHeader) return Refused(Kind::kNotPe, "no MZ header");
  size_t signature = *newHeader;
  if (!file.Has(signature, kSignatureSize) || file.Get(signature, 4) != module_layout::kPeSignature)
    return Refused(Kind::kNotPe, "no PE signature");

  size_t header = signature + kSignatureSize;
  if (!file.Has(header, kFileHeaderSize)) return Refused(Kind::kDamaged, "file header is cut off");
  uint32_t machineField = file.Get(header + kMachineField, 2);
  uint32_t sectionCount = file.Get(header + kSectionCountField, 2);
  size_t optionalSize = file.Get(header + kOptionalHeaderSizeField, 2);
  uint32_t characteristics = file.Get(header + kCharacteristicsField, 2);

  PeMachine machine;
  OptionalHeaderForm form;
  if (machineField == kMachineX86_64) {
    machine = PeMachine::kX86_64;
    form = kPe32Plus;
  } else if (machineField == kMachineI386) {
    machine = PeMachine::kI386;
    form = kPe32;
  } else {
    return Refused(Kind::kMachine, "file header names an unknown machine");
  }
  // Checked after the machine, so a program built for an unknown machine is reported as kMachine.
  if ((characteristics & kImageFileDll) == 0)
    return Refused(Kind::kNotDll, "file header marks a program, not a library");

  size_t optional = header + kFileHeaderSize;
  // The stated size must both lie in the file and reach the directories: a PE32 optional header of
  // 90 bytes is refused, since the count at 92 would lie past it.
  if (!file.Has(optional, optionalSize) || optionalSize < form.directoriesStart)
    return Refused(Kind::kDamaged, "optional header is cut off");
  if (file.Get(optional, 2) != form.magic)
    return Refused(Kind::kDamaged, "optional header's form does not match the machine");
  // Dividing the space avoids overflowing a product: a PE32 optional header of 224 bytes leaves
  // 128 bytes, room for 16 directories, so a count of 17 is refused.
  uint32_t directoryCount = file.Get(optional + form.directoryCountField, 4);
  size_t directorySpace = optionalSize - form.directoriesStart;
  if (directoryCount > directorySpace / kDataDirectoryEntrySize)
    return Refused(Kind::kDamaged, "data directory runs past the optional header");
  size_t directories = optional + form.directoriesStart;

  // std::min keeps the subtraction from wrapping when the table would start past the end; then no
  // bytes remain and any nonzero count is refused, while a count of 0 passes.
  size_t sectionTable = optional + optionalSize;
  if (sectionCount > (bytes.size() - std::min(sectionTable, bytes.size())) / kSectionHeaderSize)
    return Refused(Kind::kDamaged, "section table runs past the end");
  std::vector<pe::Section> sections;
  for (size_t index = 0; index < sectionCount; ++index) {
    size_t entry = sectionTable + index * kSectionHeaderSize;
    pe::Section section;
    section.virtualSize = file.Get(entry + 8, 4);
    section.virtualAddress = file.Get(entry + 12, 4);
    size_t rawSize = file.Get(entry + 16, 4);
    // With a 1000-byte file, raw offset 900 and raw size 512, raw keeps only 100 bytes; a raw
    // offset at or past the end leaves raw empty, so no address resolves into that section.
    size_t rawOffset = file.Get(entry + 20, 4);
    // Linkers round the last section's data up past the end of a file; only what is there counts.
    if (rawOffset < bytes.size())
      section.raw = bytes.subspan(rawOffset, std::min(rawSize, bytes.size() - rawOffset));
    sections.push_back(section);
  }
  // A header listing only two directories yields no resource directory, since index 2 is past its
  // count.
  return Headers{machine, DirectoryAt(file, directories, directoryCount, kExportDirectoryIndex),
                 DirectoryAt(file, directories, directoryCount, kResourceDirectoryIndex),
                 pe::SectionMap(std::move(sections))};
}

}  // namespace

// Refusals come from the headers, then the export table, then the version resource; a table's
// Damage becomes kDamaged with its reason. An absent version resource leaves versionResource_
// empty. The image owns its exports and version bytes, so it does not depend on file once Read
// returns.
std::variant<PeImage, PeRefusal> PeImage::Read(std::span<const uint8_t> file) {
  std::variant<Headers, PeRefusal> headers = ReadHeaders(file);
  if (auto* refusal = std::get_if<PeRefusal>(&headers)) return std::move(*refusal);
  const Headers& read = std::get<Headers>(headers);

  Checked<std::vector<PeExport>> exports = pe::ReadExportTable(read.sections, read.exports);
  if (auto* damage = std::get_if<Damage>(&exports))
    return Refused(PeRefusal::Kind::kDamaged, std::move(damage->reason));
  Checked<std::optional<std::vector<uint8_t>>> version =
      pe::ReadResource(read.sections, read.resources, kResourceTypeVersion, kVersionResourceId);
  if (auto* damage = std::get_if<Damage>(&version))
    return Refused(PeRefusal::Kind::kDamaged, std::move(damage->reason));

  PeImage image;
  image.machine_ = read.machine;
  image.exports_ = std::move(std::get<std::vector<PeExport>>(exports));
  if (auto& bytes = std::get<std::optional<std::vector<uint8_t>>>(version))
    image.versionResource_ = std::move(*bytes);
  return image;
}

// An empty name never matches, though ordinal-only exports carry empty names; among several
// entries with one name, the first in table order is returned.
const PeExport* PeImage::FindExport(std::string_view name) const {
  auto found = std::find_if(exports_.begin(), exports_.end(),
                            [&](const PeExport& entry) { return entry.name == name; });
  return name.empty() || found == exports_.end() ? nullptr : &*found;
}

// The first named entry with the ordinal is returned at once; failing any, the last unnamed one
// seen is. For ordinal 5 listed unnamed and then as "Foo", the "Foo" entry is returned.
const PeExport* PeImage::FindExport(uint32_t ordinal) const {
  const PeExport* unnamed = nullptr;
  for (const PeExport& entry : exports_) {
    if (entry.ordinal != ordinal) continue;
    if (!entry.name.empty()) return &entry;
    unnamed = &entry;
  }
  return unnamed;
}

}  // namespace os2host
