// LX modules made byte by byte for tests and benchmarks, from the format's own layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/lx_module.h"

namespace lxtest {

struct ExportName {
  std::string name;
  std::uint16_t ordinal = 0;
};

struct LxImageSpec {
  bool dosStub = true;  // an "MZ" stub whose pointer leads to the LX header
  std::uint16_t operatingSystem = 1;
  std::uint32_t moduleFlags = 0x00008000;  // a DLL
  std::vector<std::string> importModules;
  bool hasImportTable = true;
  // Resident and non-resident tables; absent tables get offset 0.
  std::vector<ExportName> residentNames;
  bool hasResidentTable = true;
  std::vector<ExportName> nonResidentNames;
  bool hasNonResidentTable = true;
};

// Field offsets in the LX header.
using HeaderLayout = module_layout::LxHeader;
inline constexpr std::size_t kOperatingSystemField = HeaderLayout::kOperatingSystem.offset;
inline constexpr std::size_t kModuleFlagsField = HeaderLayout::kModuleFlags.offset;
inline constexpr std::size_t kResidentTableField = HeaderLayout::kResidentNameTable.offset;
inline constexpr std::size_t kImportTableField = HeaderLayout::kImportModuleTable.offset;
inline constexpr std::size_t kImportCountField = HeaderLayout::kImportModuleCount.offset;
inline constexpr std::size_t kNonResidentTableField = HeaderLayout::kNonResidentNameTable.offset;

struct LxImage {
  std::vector<std::uint8_t> bytes;
  std::size_t headerOffset = 0;
  // Absolute file offsets of the tables.
  std::size_t residentTable = 0;
  std::size_t importTable = 0;
  std::size_t nonResidentTable = 0;

  void PutU16(std::size_t offset, std::uint16_t value);
  void PutU32(std::size_t offset, std::uint32_t value);
  // A field of the LX header.
  void PutHeaderU32(std::size_t field, std::uint32_t value) { PutU32(headerOffset + field, value); }
};

LxImage BuildLxImage(const LxImageSpec& spec);

// The module name table layout: length byte, name, 16-bit ordinal; a zero byte ends it.
void AppendNameTable(std::vector<std::uint8_t>& bytes, const std::vector<ExportName>& names);

}  // namespace lxtest
