// The export table of a PE image: every ordinal with a function, and the names that lead to them.
#include <optional>
#include <utility>

#include "platform/bytes/little_endian.h"
#include "platform/posix/pe_sections.h"

namespace os2host::pe {
namespace {

// Byte offsets of the fields inside the export directory, each a 4-byte little-endian value; the
// directory takes 40 bytes in all.
constexpr size_t kExportDirectorySize = 40;
constexpr size_t kOrdinalBaseField = 16;
constexpr size_t kFunctionCountField = 20;
constexpr size_t kNameCountField = 24;
constexpr size_t kFunctionTableField = 28;
constexpr size_t kNameTableField = 32;
constexpr size_t kNameOrdinalTableField = 36;

// A table of count entries of width bytes at address, wholly inside one section.
std::optional<byteio::LittleEndianBytes> TableAt(const SectionMap& sections, uint32_t address,
                                                 uint32_t count, size_t width) {
  std::optional<Bytes> rest = sections.From(address);
  // Dividing the bytes left by the width, instead of multiplying count by width, keeps a huge
  // count from overflowing: with 10 bytes left and width 4, at most 2 entries fit.
  if (!rest || count > rest->size() / width) return std::nullopt;
  return byteio::LittleEndianBytes(rest->data(), count * width);
}

}  // namespace

// Lists the named exports first, in name-table order, then each unnamed function with a nonzero
// address. An image without an export directory has no exports, and any table that leaves its
// section is damage.
Checked<std::vector<PeExport>> ReadExportTable(const SectionMap& sections,
                                               DataDirectory directory) {
  std::vector<PeExport> exports;
  if (directory.address == 0 || directory.size == 0) return exports;
  std::optional<Bytes> header = sections.At(directory.address, kExportDirectorySize);
  if (!header) return Damage{"export directory lies outside the sections"};
  byteio::LittleEndianBytes fields(header->data(), header->size());
  uint32_t base = fields.Get(kOrdinalBaseField, 4);
  uint32_t functionCount = fields.Get(kFunctionCountField, 4);
  uint32_t nameCount = fields.Get(kNameCountField, 4);
  // The last ordinal is base + functionCount - 1, so passing this check keeps base + function from
  // wrapping for every function index.
  if (functionCount > UINT32_MAX - base) return Damage{"export ordinals run past the largest"};

  std::optional<byteio::LittleEndianBytes> functions =
      TableAt(sections, fields.Get(kFunctionTableField, 4), functionCount, 4);
  if (!functions) return Damage{"export address table runs past its section"};
  std::optional<byteio::LittleEndianBytes> names =
      TableAt(sections, fields.Get(kNameTableField, 4), nameCount, 4);
  std::optional<byteio::LittleEndianBytes> nameOrdinals =
      TableAt(sections, fields.Get(kNameOrdinalTableField, 4), nameCount, 2);
  // The name tables matter only when names exist; with nameCount 0, a table address outside the
  // sections is ignored.
  if (nameCount > 0 && (!names || !nameOrdinals))
    return Damage{"export name table runs past its section"};

  std::vector<bool> named(functionCount, false);
  for (uint32_t index = 0; index < nameCount; ++index) {
    // The name-ordinal table holds indexes into the address table, not ordinals: with base 1,
    // index 0 becomes ordinal 1.
    uint32_t function = nameOrdinals->Get(index * 2, 2);
    if (function >= functionCount) return Damage{"export name leads past the address table"};
    std::optional<std::string> name = sections.TextAt(names->Get(index * 4, 4));
    if (!name) return Damage{"export name lies outside the sections"};
    // The flag keeps the second pass from listing the function again without a name; a function
    // reached by two names still gets two entries.
    named[function] = true;
    exports.push_back(PeExport{base + function, std::move(*name)});
  }
  // Functions without a name are reached by ordinal only; an address of 0 is an unused slot.
  for (uint32_t function = 0; function < functionCount; ++function) {
    if (!named[function] && functions->Get(function * 4, 4) != 0)
      exports.push_back(PeExport{base + function, {}});
  }
  return exports;
}

}  // namespace os2host::pe
