#include "name_tables.h"

#include <algorithm>

namespace lxinspect {

void ReadImportModules(ModuleFile& file, std::int32_t headerOffset, const LxHeader& header,
                       const NameVisitor& visitor) {
  if (header.importModuleTable == 0) return;
  const std::int32_t remembered = file.Position();
  const std::int64_t table = std::int64_t{headerOffset} + header.importModuleTable;
  file.Seek(table);
  // Every entry takes at least its length byte.
  const std::uint64_t count =
      std::min<std::uint64_t>(header.importModuleCount, file.BytesFrom(table));
  for (std::uint64_t index = 0; index < count; ++index) {
    const auto length = file.ReadValue<std::uint8_t>();
    visitor(NameEntry{file.ReadText(length), 0});
  }
  file.Seek(remembered);
}

std::uint32_t ReadNameTable(ModuleFile& file, std::int64_t position, const NameVisitor& visitor) {
  file.Seek(position);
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
