// The LX header of a 32-bit OS/2 module: its fields, at their offsets from the header's start.
// Table offsets are from the header's start unless a field says otherwise. The platform's loader
// knows an LX module by the signature alone; the LX reader of the reports reads the fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes/little_endian.h"
#include "platform/bytes/module_stub.h"

namespace module_layout {

// Fields of the LX header, placed from the header's own start: a reader adds the offset
// NewHeaderOffset returns (or 0 for a file that begins with the header) as the record argument of
// LittleEndianBytes::Get and Has. A field past the end of the bytes then reads as 0, so a reader
// that must tell a short header from a zero value checks Has(record, field) first.
struct LxHeader {
  // Compared with kLxSignature, the word "LX" as SignatureWord stores it, read as one 2-byte
  // little-endian value rather than as two letters.
  static constexpr Field kSignature{0x00, 2};  // kLxSignature
  // The byte and word order fields are single bytes, so Get reads each with its 1-byte case.
  static constexpr Field kByteOrder{0x02, 1};
  static constexpr Field kWordOrder{0x03, 1};
  static constexpr Field kFormatLevel{0x04, 4};
  static constexpr Field kCpuType{0x08, 2};
  // Compared with kOs2 below, whose 16-bit type matches this field's 2-byte width.
  static constexpr Field kOperatingSystem{0x0A, 2};  // 1: OS/2
  static constexpr Field kModuleVersion{0x0C, 4};
  static constexpr Field kModuleFlags{0x10, 4};
  static constexpr Field kPageCount{0x14, 4};
  static constexpr Field kEipObject{0x18, 4};
  static constexpr Field kEip{0x1C, 4};
  static constexpr Field kEspObject{0x20, 4};
  static constexpr Field kEsp{0x24, 4};
  static constexpr Field kPageSize{0x28, 4};
  static constexpr Field kPageShift{0x2C, 4};
  static constexpr Field kFixupSectionSize{0x30, 4};
  static constexpr Field kFixupSectionChecksum{0x34, 4};
  static constexpr Field kLoaderSectionSize{0x38, 4};
  static constexpr Field kLoaderSectionChecksum{0x3C, 4};
  // Table offsets from here on are relative to the header; adding the header's file offset gives a
  // position in the file.
  static constexpr Field kObjectTable{0x40, 4};
  static constexpr Field kObjectCount{0x44, 4};
  static constexpr Field kObjectPageTable{0x48, 4};
  static constexpr Field kIteratedPages{0x4C, 4};
  static constexpr Field kResourceTable{0x50, 4};
  static constexpr Field kResourceCount{0x54, 4};
  static constexpr Field kResidentNameTable{0x58, 4};
  static constexpr Field kEntryTable{0x5C, 4};
  static constexpr Field kDirectivesTable{0x60, 4};
  static constexpr Field kDirectivesCount{0x64, 4};
  static constexpr Field kFixupPageTable{0x68, 4};
  static constexpr Field kFixupRecordTable{0x6C, 4};
  static constexpr Field kImportModuleTable{0x70, 4};
  static constexpr Field kImportModuleCount{0x74, 4};
  static constexpr Field kImportProcedureTable{0x78, 4};
  static constexpr Field kPageChecksumTable{0x7C, 4};
  // Unlike the table offsets around it, this one is used as a file position without adding the
  // header's offset.
  static constexpr Field kDataPages{0x80, 4};  // from the start of the file
  static constexpr Field kPreloadPageCount{0x84, 4};
  // Also from the start of the file, like kDataPages; its size follows in the next field.
  static constexpr Field kNonResidentNameTable{0x88, 4};  // from the start of the file
  static constexpr Field kNonResidentNameTableSize{0x8C, 4};
  static constexpr Field kNonResidentNameChecksum{0x90, 4};
  static constexpr Field kAutoDataObject{0x94, 4};
  static constexpr Field kDebugInfo{0x98, 4};
  static constexpr Field kDebugInfoSize{0x9C, 4};
  static constexpr Field kInstancePreloadPages{0xA0, 4};
  static constexpr Field kInstanceDemandPages{0xA4, 4};
  static constexpr Field kHeapSize{0xA8, 4};
  static constexpr Field kStackSize{0xAC, 4};
  // At 20 bytes this field is wider than any width Get reads, so its bytes can be taken whole only
  // through Slice.
  static constexpr Field kReserved{0xB0, 20};
  // The end of kReserved: 0xB0 + 20 = 0xB0 + 0x14 = 0xC4, or 196 bytes in all; Has(record, 0,
  // kSize)-style checks of the whole header use this count.
  static constexpr std::size_t kSize = 0xC4;

  // The kOperatingSystem value the header's comment gives for OS/2.
  static constexpr std::uint16_t kOs2 = 1;
};
// FieldsFill walks these fields in order and fails when one does not start where the one before it
// ends, or when the last does not end at kSize. For example kCpuType must begin at 0x04 + 4 =
// 0x08, right after kFormatLevel. Widening, moving or adding a field without shifting its
// neighbours and kSize therefore stops the build rather than misreading files.
static_assert(byteio::FieldsFill({LxHeader::kSignature,
                                  LxHeader::kByteOrder,
                                  LxHeader::kWordOrder,
                                  LxHeader::kFormatLevel,
                                  LxHeader::kCpuType,
                                  LxHeader::kOperatingSystem,
                                  LxHeader::kModuleVersion,
                                  LxHeader::kModuleFlags,
                                  LxHeader::kPageCount,
                                  LxHeader::kEipObject,
                                  LxHeader::kEip,
                                  LxHeader::kEspObject,
                                  LxHeader::kEsp,
                                  LxHeader::kPageSize,
                                  LxHeader::kPageShift,
                                  LxHeader::kFixupSectionSize,
                                  LxHeader::kFixupSectionChecksum,
                                  LxHeader::kLoaderSectionSize,
                                  LxHeader::kLoaderSectionChecksum,
                                  LxHeader::kObjectTable,
                                  LxHeader::kObjectCount,
                                  LxHeader::kObjectPageTable,
                                  LxHeader::kIteratedPages,
                                  LxHeader::kResourceTable,
                                  LxHeader::kResourceCount,
                                  LxHeader::kResidentNameTable,
                                  LxHeader::kEntryTable,
                                  LxHeader::kDirectivesTable,
                                  LxHeader::kDirectivesCount,
                                  LxHeader::kFixupPageTable,
                                  LxHeader::kFixupRecordTable,
                                  LxHeader::kImportModuleTable,
                                  LxHeader::kImportModuleCount,
                                  LxHeader::kImportProcedureTable,
                                  LxHeader::kPageChecksumTable,
                                  LxHeader::kDataPages,
                                  LxHeader::kPreloadPageCount,
                                  LxHeader::kNonResidentNameTable,
                                  LxHeader::kNonResidentNameTableSize,
                                  LxHeader::kNonResidentNameChecksum,
                                  LxHeader::kAutoDataObject,
                                  LxHeader::kDebugInfo,
                                  LxHeader::kDebugInfoSize,
                                  LxHeader::kInstancePreloadPages,
                                  LxHeader::kInstanceDemandPages,
                                  LxHeader::kHeapSize,
                                  LxHeader::kStackSize,
                                  LxHeader::kReserved},
                                 LxHeader::kSize));

}  // namespace module_layout
