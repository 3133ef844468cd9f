/*
 * Finds and reads the LX header of a module file. The header offset comes from the stub lookup
 * with the file position restored. The whole fixed-size record is then read at once and its fields
 * are decoded little-endian, refusing non-OS/2 and unloadable modules before any table offset is
 * taken.
 */
#include "lxinspect/lx_header.h"

#include "lxinspect/stub_header.h"
#include "platform/bytes/lx_module.h"

namespace lxinspect {
namespace {

using Layout = module_layout::LxHeader;

// Decodes one field of the record, with the record's first byte as base 0.
std::uint32_t FieldOf(std::span<const std::uint8_t> bytes, byteio::Field field) {
  return byteio::LittleEndianBytes(bytes.data(), bytes.size()).Get(0, field);
}

}  // namespace

std::int32_t LocateLxHeader(ModuleFile& file) {
  const std::int32_t remembered = file.Position();
  const std::int32_t offset = FindHeaderBehindStub(file, SignatureOf(module_layout::kLxSignature));
  file.Seek(remembered);
  return offset;
}

std::variant<LxHeader, HeaderRefusal> ReadLxHeader(ModuleFile& file, std::int32_t offset) {
  LxHeaderRecord record{};
  file.Seek(offset);
  // A header cut off by the end of the file reads as zeros, so its operating system field of 0
  // leads to the NotOs2 refusal below.
  file.Read(record);
  const std::span<const std::uint8_t> bytes(record);
  LxHeader header;
  header.operatingSystem = std::uint16_t(FieldOf(bytes, Layout::kOperatingSystem));
  header.moduleFlags = FieldOf(bytes, Layout::kModuleFlags);
  if (header.operatingSystem != Layout::kOs2) return HeaderRefusal::NotOs2;
  if ((header.moduleFlags & module_flag::kNotLoadable) != 0) return HeaderRefusal::NotLoadable;
  header.residentNameTable = FieldOf(bytes, Layout::kResidentNameTable);
  header.importModuleTable = FieldOf(bytes, Layout::kImportModuleTable);
  header.importModuleCount = FieldOf(bytes, Layout::kImportModuleCount);
  header.nonResidentNameTable = FieldOf(bytes, Layout::kNonResidentNameTable);
  header.fixupSectionSize = FieldOf(bytes, Layout::kFixupSectionSize);
  header.fixupPageTable = FieldOf(bytes, Layout::kFixupPageTable);
  header.importProcedureTable = FieldOf(bytes, Layout::kImportProcedureTable);
  header.dataPages = FieldOf(bytes, Layout::kDataPages);
  return header;
}

std::optional<std::string_view> ModuleTypeName(std::uint32_t flags) {
  // Only the type bits count: flags 0x8004, a DLL that also sets kPerProcessInitialization, still
  // mask to 0x08000.
  switch (flags & module_flag::kTypeMask) {
    case 0x00000:
      return "Executable";
    case 0x08000:
      return "DLL";
    case 0x18000:
      return "Protected-Memory DLL";
    case 0x20000:
      return "Physical Device Driver";
    case 0x28000:
      return "Virtual Device Driver";
    default:
      return std::nullopt;
  }
}

}  // namespace lxinspect
