// A small Win32 PE DLL made byte by byte: one section holding an export table (NP_Initialize as
// ordinal 1, an unnamed ordinal 2, NP_Shutdown as ordinal 3) and a resource tree with an icon
// group and the version resource. Tests damage one field of it at the offsets named here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/module_stub.h"

namespace pe_fixture {

// Where the parts lie in the file.
constexpr uint32_t kNewHeader = 0x40;
constexpr uint32_t kFileHeader = kNewHeader + 4;
constexpr uint32_t kOptionalHeader = kFileHeader + 20;
constexpr uint32_t kSectionAddress = 0x1000;
constexpr uint32_t kSectionFileOffset = 0x200;
constexpr uint32_t kSectionSize = 0x400;

// Relative virtual addresses inside the section.
constexpr uint32_t kExportDirectory = 0x1000;
constexpr uint32_t kFunctionTable = 0x1028;
constexpr uint32_t kNameTable = 0x1034;
constexpr uint32_t kNameOrdinalTable = 0x103C;
constexpr uint32_t kFirstName = 0x1040;
constexpr uint32_t kSecondName = 0x1050;
constexpr uint32_t kResourceTree = 0x1100;
constexpr uint32_t kVersionDataEntry = kResourceTree + 0x90;
constexpr uint32_t kVersionData = 0x1200;
constexpr uint32_t kIconData = kSectionAddress + kSectionSize - 4;

constexpr uint32_t FileOffset(uint32_t address) {
  return address - kSectionAddress + kSectionFileOffset;
}

inline void Put(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

struct ImageForm {
  bool wide = true;                   // PE32+ for x86-64, else PE32 for i386
  uint16_t characteristics = 0x2022;  // a DLL
};

// The image with version as its RT_VERSION 1 resource.
inline std::vector<uint8_t> BuildImage(const std::string& version, ImageForm form = {}) {
  std::vector<uint8_t> bytes(kSectionFileOffset + kSectionSize, 0);
  Put(bytes, module_layout::DosStub::kSignature.offset, module_layout::DosStub::kMagic, 2);
  Put(bytes, module_layout::DosStub::kNewHeader.offset, kNewHeader, 4);
  Put(bytes, kNewHeader, module_layout::kPeSignature, 4);

  const uint32_t directoryCount = 16;
  const uint32_t directoriesStart = form.wide ? 112 : 96;
  const uint32_t optionalSize = directoriesStart + directoryCount * 8;
  Put(bytes, kFileHeader, form.wide ? 0x8664 : 0x014C, 2);
  Put(bytes, kFileHeader + 2, 1, 2);  // one section
  Put(bytes, kFileHeader + 16, optionalSize, 2);
  Put(bytes, kFileHeader + 18, form.characteristics, 2);
  Put(bytes, kOptionalHeader, form.wide ? 0x020B : 0x010B, 2);
  Put(bytes, kOptionalHeader + directoriesStart - 4, directoryCount, 4);
  Put(bytes, kOptionalHeader + directoriesStart, kExportDirectory, 4);
  Put(bytes, kOptionalHeader + directoriesStart + 4, 0x60, 4);
  Put(bytes, kOptionalHeader + directoriesStart + 16, kResourceTree, 4);
  Put(bytes, kOptionalHeader + directoriesStart + 20, 0x200, 4);

  const uint32_t section = kOptionalHeader + optionalSize;
  std::string name = ".rdata";
  for (size_t i = 0; i < name.size(); ++i) bytes[section + i] = uint8_t(name[i]);
  Put(bytes, section + 8, kSectionSize, 4);
  Put(bytes, section + 12, kSectionAddress, 4);
  Put(bytes, section + 16, kSectionSize, 4);
  Put(bytes, section + 20, kSectionFileOffset, 4);

  const uint32_t exports = FileOffset(kExportDirectory);
  Put(bytes, exports + 16, 1, 4);  // ordinal base
  Put(bytes, exports + 20, 3, 4);  // functions
  Put(bytes, exports + 24, 2, 4);  // names
  Put(bytes, exports + 28, kFunctionTable, 4);
  Put(bytes, exports + 32, kNameTable, 4);
  Put(bytes, exports + 36, kNameOrdinalTable, 4);
  for (uint32_t i = 0; i < 3; ++i)
    Put(bytes, FileOffset(kFunctionTable) + 4 * i, 0x2000 + 16 * i, 4);
  Put(bytes, FileOffset(kNameTable), kFirstName, 4);
  Put(bytes, FileOffset(kNameTable) + 4, kSecondName, 4);
  Put(bytes, FileOffset(kNameOrdinalTable), 0, 2);
  Put(bytes, FileOffset(kNameOrdinalTable) + 2, 2, 2);
  for (auto [address, text] :
       {std::pair{kFirstName, "NP_Initialize"}, {kSecondName, "NP_Shutdown"}})
    for (size_t i = 0; text[i] != 0; ++i) bytes[FileOffset(address) + i] = uint8_t(text[i]);

  // The tree: root with types 14 (an icon group) and 16 (version), each with id 1 in one language.
  const uint32_t tree = FileOffset(kResourceTree);
  auto directory = [&](uint32_t offset, uint32_t id, uint32_t target) {
    Put(bytes, tree + offset + 14, 1, 2);
    Put(bytes, tree + offset + 16, id, 4);
    Put(bytes, tree + offset + 20, target, 4);
  };
  Put(bytes, tree + 14, 2, 2);
  Put(bytes, tree + 16, 14, 4);
  Put(bytes, tree + 20, 0x80000000 | 0x20, 4);
  Put(bytes, tree + 24, 16, 4);
  Put(bytes, tree + 28, 0x80000000 | 0x60, 4);
  directory(0x20, 1, 0x80000000 | 0x38);
  directory(0x38, 0x409, 0x50);
  // The icon group: four bytes that end the section without a NUL.
  Put(bytes, tree + 0x50, kIconData, 4);
  Put(bytes, tree + 0x54, 4, 4);
  Put(bytes, FileOffset(kIconData), 'I' | 'C' << 8 | 'O' << 16 | 'N' << 24, 4);
  directory(0x60, 1, 0x80000000 | 0x78);
  directory(0x78, 0x409, kVersionDataEntry - kResourceTree);
  Put(bytes, FileOffset(kVersionDataEntry), kVersionData, 4);
  Put(bytes, FileOffset(kVersionDataEntry) + 4, uint32_t(version.size()), 4);
  for (size_t i = 0; i < version.size(); ++i)
    bytes[FileOffset(kVersionData) + i] = uint8_t(version[i]);
  return bytes;
}

}  // namespace pe_fixture
