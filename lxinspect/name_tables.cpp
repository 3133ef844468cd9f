#include "lxinspect/name_tables.h"

#include <algorithm>
#include <limits>

namespace lxinspect {
namespace {

// Fixup records name an import module by an ordinal of at most 16 bits, counted from 1.
constexpr std::uint64_t kMostImportModules = std::numeric_limits<std::uint16_t>::max();

}  // namespace

std::uint64_t ImportModuleLimit(const ModuleFile& file, std::int32_t headerOffset,
                                const LxHeader& header) {
  const std::int64_t start = std::int64_t{headerOffset} + header.importModuleTable;
  // The tables the linker puts after the import module table, as file positions; 0: none.
  const std::int64_t fromHeader = headerOffset;
  const std::int64_t followers[] = {
      header.importProcedureTable == 0 ? 0 : fromHeader + header.importProcedureTable,
      header.fixupSectionSize == 0
          ? 0
          : fromHeader + header.fixupPageTable + std::int64_t{header.fixupSectionSize},
      header.dataPages,
      header.nonResidentNameTable,
  };
  std::uint64_t extent = file.BytesFrom(start);
  for (const std::int64_t follower : followers) {
    if (follower > start) extent = std::min(extent, static_cast<std::uint64_t>(follower - start));
  }
  return std::min({extent, kMostImportModules, std::uint64_t{header.importModuleCount}});
}

void ReadImportModules(ModuleFile& file, std::int32_t headerOffset, const LxHeader& header,
                       const NameVisitor& visitor) {
  if (header.importModuleTable == 0) return;
  const std::int32_t remembered = file.Position();
  const std::uint64_t count = ImportModuleLimit(file, headerOffset, header);
  file.StartTable(std::int64_t{headerOffset} + header.importModuleTable);
  for (std::uint64_t index = 0; index < count; ++index) {
    const auto length = file.ReadValue<std::uint8_t>();
    visitor(NameEntry{file.ReadText(length), 0});
  }
  // The reader's own position, and its error state, as they were.
  file.StartTable(remembered);
}

std::uint32_t ReadNameTable(ModuleFile& file, std::int64_t position, const NameVisitor& visitor) {
  file.StartTable(position);
  std::uint32_t count = 0;
  for (auto length = file.ReadValue<std::uint8_t>(); length != 0;
       length = file.ReadValue<std::uint8_t>()) {
    ++count;
    std::string name = file.ReadText(length);
    const auto ordinal = file.ReadValue<std::uint16_t>();
    visitor(NameEntry{std::move(name), ordinal});
  }
  return count;
}

}  // namespace lxinspect
