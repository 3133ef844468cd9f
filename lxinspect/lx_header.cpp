#include "lx_header.h"

#include "stub_header.h"

namespace lxinspect {
namespace {

// Field offsets inside the LX header.
constexpr std::size_t kOperatingSystemField = 0x0A;
constexpr std::size_t kModuleFlagsField = 0x10;
constexpr std::size_t kFixupSectionSizeField = 0x30;
constexpr std::size_t kResidentNameTableField = 0x58;
constexpr std::size_t kFixupPageTableField = 0x68;
constexpr std::size_t kImportModuleTableField = 0x70;
constexpr std::size_t kImportModuleCountField = 0x74;
constexpr std::size_t kImportProcedureTableField = 0x78;
constexpr std::size_t kDataPagesField = 0x80;
constexpr std::size_t kNonResidentNameTableField = 0x88;

constexpr std::uint16_t kOs2 = 1;

constexpr HeaderSignature kLxSignature{'L', 'X'};

}  // namespace

std::int32_t LocateLxHeader(ModuleFile& file) {
  const std::int32_t remembered = file.Position();
  const std::int32_t offset = FindHeaderBehindStub(file, kLxSignature);
  file.Seek(remembered);
  return offset;
}

std::variant<LxHeader, HeaderRefusal> ReadLxHeader(ModuleFile& file, std::int32_t offset) {
  LxHeaderRecord record{};
  file.Seek(offset);
  file.Read(record);
  const std::span<const std::uint8_t> bytes(record);
  LxHeader header;
  header.operatingSystem =
      byteio::ReadLittleEndian<std::uint16_t>(bytes, kOperatingSystemField).value();
  header.moduleFlags = byteio::ReadLittleEndian<std::uint32_t>(bytes, kModuleFlagsField).value();
  if (header.operatingSystem != kOs2) return HeaderRefusal::NotOs2;
  if ((header.moduleFlags & module_flag::kNotLoadable) != 0) return HeaderRefusal::NotLoadable;
  header.residentNameTable =
      byteio::ReadLittleEndian<std::uint32_t>(bytes, kResidentNameTableField).value();
  header.importModuleTable =
      byteio::ReadLittleEndian<std::uint32_t>(bytes, kImportModuleTableField).value();
  header.importModuleCount =
      byteio::ReadLittleEndian<std::uint32_t>(bytes, kImportModuleCountField).value();
  header.nonResidentNameTable =
      byteio::ReadLittleEndian<std::uint32_t>(bytes, kNonResidentNameTableField).value();
  header.fixupSectionSize =
      byteio::ReadLittleEndian<std::uint32_t>(bytes, kFixupSectionSizeField).value();
  header.fixupPageTable =
      byteio::ReadLittleEndian<std::uint32_t>(bytes, kFixupPageTableField).value();
  header.importProcedureTable =
      byteio::ReadLittleEndian<std::uint32_t>(bytes, kImportProcedureTableField).value();
  header.dataPages = byteio::ReadLittleEndian<std::uint32_t>(bytes, kDataPagesField).value();
  return header;
}

std::optional<std::string_view> ModuleTypeName(std::uint32_t flags) {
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
