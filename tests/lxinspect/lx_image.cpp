/*
 * Builds LX module images in memory for the tests: an optional MZ stub, a zeroed header of
 * HeaderLayout::kSize bytes, then the resident name table, the import module names and the
 * non-resident name table packed one after another. The header fields are pointed at those tables.
 * LxImage records where each table landed, so tests can patch fields or cut the bytes afterwards.
 * PutU16 and PutU32 go through bytes.at, so an edit past the end of the image throws
 * std::out_of_range instead of writing out of bounds.
 */
#include "tests/lxinspect/lx_image.h"

namespace lxtest {
namespace {

using module_layout::DosStub;

// With a stub the LX header starts at 0x80, the offset the header tests expect from
// GoodImage(true).
constexpr std::size_t kStubSize = 0x80;  // the stub's header and a little room for its code

}  // namespace

// Little-endian, low byte first: 0x1234 is written as 34 12.
void LxImage::PutU16(std::size_t offset, std::uint16_t value) {
  bytes.at(offset) = static_cast<std::uint8_t>(value);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void LxImage::PutU32(std::size_t offset, std::uint32_t value) {
  PutU16(offset, static_cast<std::uint16_t>(value));
  PutU16(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// Each entry is a length byte, the name bytes and a little-endian 16-bit ordinal; a zero length
// byte closes the table.
void AppendNameTable(std::vector<std::uint8_t>& bytes, const std::vector<ExportName>& names) {
  for (const ExportName& entry : names) {
    bytes.push_back(static_cast<std::uint8_t>(entry.name.size()));
    bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
    bytes.push_back(static_cast<std::uint8_t>(entry.ordinal));
    bytes.push_back(static_cast<std::uint8_t>(entry.ordinal >> 8));
  }
  bytes.push_back(0);
}

LxImage BuildLxImage(const LxImageSpec& spec) {
  LxImage image;
  if (spec.dosStub) {
    image.bytes.assign(kStubSize, 0);
    image.PutU16(DosStub::kSignature.offset, DosStub::kMagic);
    image.headerOffset = kStubSize;
  }
  image.bytes.resize(image.headerOffset + HeaderLayout::kSize, 0);
  image.PutU16(image.headerOffset + HeaderLayout::kSignature.offset, module_layout::kLxSignature);
  if (spec.dosStub)
    image.PutU32(DosStub::kNewHeader.offset, static_cast<std::uint32_t>(image.headerOffset));
  image.PutU16(image.headerOffset + kOperatingSystemField, spec.operatingSystem);
  image.PutHeaderU32(kModuleFlagsField, spec.moduleFlags);

  image.residentTable = image.bytes.size();
  AppendNameTable(image.bytes, spec.residentNames);
  image.importTable = image.bytes.size();
  // Import names carry no ordinal and no closing byte, so readers take their number from the
  // import count field.
  for (const std::string& name : spec.importModules) {
    image.bytes.push_back(static_cast<std::uint8_t>(name.size()));
    image.bytes.insert(image.bytes.end(), name.begin(), name.end());
  }
  image.nonResidentTable = image.bytes.size();
  AppendNameTable(image.bytes, spec.nonResidentNames);

  const auto relative = [&](std::size_t offset) {
    return static_cast<std::uint32_t>(offset - image.headerOffset);
  };
  // A table switched off in the spec leaves its field at 0, which readers take as the table being
  // absent.
  if (spec.hasResidentTable) image.PutHeaderU32(kResidentTableField, relative(image.residentTable));
  if (spec.hasImportTable) image.PutHeaderU32(kImportTableField, relative(image.importTable));
  image.PutHeaderU32(kImportCountField, static_cast<std::uint32_t>(spec.importModules.size()));
  if (spec.hasNonResidentTable) {
    // Unlike the other table fields, this offset counts from the file start, not from the LX
    // header.
    image.PutHeaderU32(kNonResidentTableField, static_cast<std::uint32_t>(image.nonResidentTable));
  }
  return image;
}

}  // namespace lxtest
