// The import module name table and the resident and non-resident name tables of an LX module.
#pragma once

#include <cstdint>
#include <functional>

#include "lxinspect/entry_list.h"
#include "lxinspect/lx_header.h"
#include "lxinspect/module_file.h"

namespace lxinspect {

// Receives the entries of a table in table order.
using NameVisitor = std::function<void(NameEntry&&)>;

// The most entries the import module table can hold, whatever its count says: a byte each at
// least, within the table's own extent (up to the table that follows it, or the end of the
// file), and no more than fixup records can refer to by their 16-bit module ordinals.
std::uint64_t ImportModuleLimit(const ModuleFile& file, std::int32_t headerOffset,
                                const LxHeader& header);

// Hands on the needed module names (ordinal 0) when the header has the table; the file
// position is kept. Entries past the end of the file come as empty names, up to
// ImportModuleLimit: a count of 2^32-1 costs no more than the table.
void ReadImportModules(ModuleFile& file, std::int32_t headerOffset, const LxHeader& header,
                       const NameVisitor& visitor);

// Hands on the entries of the name table at position, up to its zero length byte (or the end
// of the file), and returns how many there were.
std::uint32_t ReadNameTable(ModuleFile& file, std::int64_t position, const NameVisitor& visitor);

// Where the tables are in the file.
inline std::int64_t ResidentNameTablePosition(std::int32_t headerOffset, const LxHeader& header) {
  return std::int64_t{headerOffset} + header.residentNameTable;
}
inline std::int64_t NonResidentNameTablePosition(const LxHeader& header) {
  return header.nonResidentNameTable;
}

}  // namespace lxinspect
