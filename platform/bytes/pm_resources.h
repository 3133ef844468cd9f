// The layouts of the Presentation Manager resources: dialog templates, menu templates,
// accelerator tables, string tables and bitmap files. tools/rescomp writes them; the platform
// and the settings windows read them; tests build them. All take offsets and sizes from here.
// Words are 16 bits and every value is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/bytes/little_endian.h"

namespace pm_layout {

using byteio::Field;

// The code page every template and table records (rescomp writes no other).
inline constexpr std::uint16_t kCodePage = 850;

// A dialog template: a header, then 30-byte items (the dialog first, then its controls in
// order), then the texts, class names, presentation parameters and control data the items'
// offsets point at. An offset of kNone points at nothing.
struct DialogHeader {
  static constexpr Field kTemplateSize{0, 2};  // cbTemplate
  static constexpr Field kType{2, 2};          // always 0
  static constexpr Field kCodePage{4, 2};
  static constexpr Field kFirstItem{6, 2};    // offadlgti
  static constexpr Field kStatus{8, 2};       // fsTemplateStatus: 1
  static constexpr Field kFocusItem{10, 2};   // iItemFocus: kNone
  static constexpr Field kPresParams{12, 2};  // coffPresParams: 0
  static constexpr std::size_t kSize = 14;
};
static_assert(byteio::FieldsFill({DialogHeader::kTemplateSize, DialogHeader::kType,
                                  DialogHeader::kCodePage, DialogHeader::kFirstItem,
                                  DialogHeader::kStatus, DialogHeader::kFocusItem,
                                  DialogHeader::kPresParams},
                                 DialogHeader::kSize));

struct DialogItem {
  static constexpr Field kStatus{0, 2};           // fsItemStatus: 0
  static constexpr Field kChildren{2, 2};         // cChildren: the items that follow as its own
  static constexpr Field kClassNameLength{4, 2};  // 0: kClassName holds a class number
  static constexpr Field kClassName{6, 2};
  static constexpr Field kTextLength{8, 2};  // counting the text's NUL
  static constexpr Field kText{10, 2};
  static constexpr Field kStyle{12, 4};
  static constexpr Field kX{16, 2};
  static constexpr Field kY{18, 2};
  static constexpr Field kCx{20, 2};
  static constexpr Field kCy{22, 2};
  static constexpr Field kId{24, 2};
  static constexpr Field kPresParams{26, 2};  // a block: its size (32 bits), then the records
  static constexpr Field kControlData{28, 2};
  static constexpr std::size_t kSize = 30;
};
static_assert(byteio::FieldsFill({DialogItem::kStatus, DialogItem::kChildren,
                                  DialogItem::kClassNameLength, DialogItem::kClassName,
                                  DialogItem::kTextLength, DialogItem::kText, DialogItem::kStyle,
                                  DialogItem::kX, DialogItem::kY, DialogItem::kCx, DialogItem::kCy,
                                  DialogItem::kId, DialogItem::kPresParams,
                                  DialogItem::kControlData},
                                 DialogItem::kSize));

inline constexpr std::uint16_t kNone = 0xFFFF;
inline constexpr std::uint16_t kFrameClass = 1;  // WC_FRAME as a class number

// The control data of a frame item: its size, its frame flags, and a module and id (both 0).
struct FrameControlData {
  static constexpr Field kSize{0, 2};
  static constexpr Field kFrameFlags{2, 4};
  static constexpr Field kModule{6, 2};
  static constexpr Field kId{8, 2};
  static constexpr std::size_t kSizeOf = 10;
};
static_assert(byteio::FieldsFill({FrameControlData::kSize, FrameControlData::kFrameFlags,
                                  FrameControlData::kModule, FrameControlData::kId},
                                 FrameControlData::kSizeOf));

// A menu template: a header, then its items. An item with MIS_TEXT or MIS_SUBMENU is followed
// by its text and NUL; one with MIS_SUBMENU then by the submenu's own template.
struct MenuHeader {
  static constexpr Field kTemplateSize{0, 2};
  static constexpr Field kVersion{2, 2};  // 0
  static constexpr Field kCodePage{4, 2};
  static constexpr Field kFirstItem{6, 2};  // from the template's start
  static constexpr Field kItemCount{8, 2};
  static constexpr std::size_t kSize = 10;
};
static_assert(byteio::FieldsFill({MenuHeader::kTemplateSize, MenuHeader::kVersion,
                                  MenuHeader::kCodePage, MenuHeader::kFirstItem,
                                  MenuHeader::kItemCount},
                                 MenuHeader::kSize));

struct MenuItem {
  static constexpr Field kStyle{0, 2};      // MIS_* bits
  static constexpr Field kAttribute{2, 2};  // MIA_* bits
  static constexpr Field kId{4, 2};
  static constexpr std::size_t kSize = 6;
};
static_assert(byteio::FieldsFill({MenuItem::kStyle, MenuItem::kAttribute, MenuItem::kId},
                                 MenuItem::kSize));

// An accelerator table: a header, then exactly kCount entries.
struct AccelHeader {
  static constexpr Field kCount{0, 2};
  static constexpr Field kCodePage{2, 2};
  static constexpr std::size_t kSize = 4;
};
static_assert(byteio::FieldsFill({AccelHeader::kCount, AccelHeader::kCodePage},
                                 AccelHeader::kSize));

struct AccelEntry {
  static constexpr Field kOptions{0, 2};  // AF_* bits
  static constexpr Field kKey{2, 2};      // a character code or a VK_* number
  static constexpr Field kCommand{4, 2};
  static constexpr std::size_t kSize = 6;
};
static_assert(byteio::FieldsFill({AccelEntry::kOptions, AccelEntry::kKey, AccelEntry::kCommand},
                                 AccelEntry::kSize));

// A string table is kept in bundles of 16 strings: string id / 16 + 1 is the bundle's resource
// id. A bundle holds a code page word, then for each of its strings in order a length byte
// (counting the NUL), the text and the NUL.
struct StringBundle {
  static constexpr Field kCodePage{0, 2};
  static constexpr std::size_t kSize = 2;  // the header before the first string
  static constexpr std::size_t kStrings = 16;
  static constexpr std::size_t kMaxTextLength = 254;  // so that the length byte holds the NUL

  static constexpr std::uint32_t BundleOf(std::uint32_t stringId) {
    return stringId / kStrings + 1;
  }
  static constexpr std::size_t SlotOf(std::uint32_t stringId) { return stringId % kStrings; }
};
static_assert(byteio::FieldsFill({StringBundle::kCodePage}, StringBundle::kSize));
static_assert(StringBundle::kMaxTextLength + 1 <= 0xFF);

// The text in slot of a string bundle, or none when the bundle ends before it, a length byte
// is 0 or runs past the end, or the text is empty.
inline std::optional<std::string_view> StringInBundle(std::span<const std::uint8_t> bundle,
                                                      std::size_t slot) {
  std::size_t at = StringBundle::kSize;
  for (std::size_t index = 0; index < StringBundle::kStrings && at < bundle.size(); ++index) {
    const std::size_t length = bundle[at];
    if (length == 0 || length > bundle.size() - at - 1) return std::nullopt;
    if (index == slot) {
      if (length == 1) return std::nullopt;
      return std::string_view(reinterpret_cast<const char*>(bundle.data() + at + 1), length - 1);
    }
    at += 1 + length;
  }
  return std::nullopt;
}

// A bitmap file: the file header, then an information header of the Windows or OS/2 2.x form
// (kSize its first field, at least 16 bytes) or of the OS/2 1.x form (12 bytes, 16-bit sizes),
// then the colour table and the rows, bottom-up, each padded to 32 bits.
struct BitmapFileHeader {
  static constexpr Field kType{0, 2};  // kBitmapType
  static constexpr Field kFileSize{2, 4};
  static constexpr Field kReserved{6, 4};
  static constexpr Field kBitsOffset{10, 4};  // the rows, from the start of the file
  static constexpr std::size_t kSize = 14;
  static constexpr std::uint16_t kBitmapType = 'B' | 'M' << 8;
};
static_assert(byteio::FieldsFill({BitmapFileHeader::kType, BitmapFileHeader::kFileSize,
                                  BitmapFileHeader::kReserved, BitmapFileHeader::kBitsOffset},
                                 BitmapFileHeader::kSize));

struct BitmapCoreHeader {  // OS/2 1.x; colour table entries of 3 bytes
  static constexpr Field kHeaderSize{0, 4};
  static constexpr Field kWidth{4, 2};
  static constexpr Field kHeight{6, 2};
  static constexpr Field kPlanes{8, 2};
  static constexpr Field kBitCount{10, 2};
  static constexpr std::size_t kSize = 12;
  static constexpr std::size_t kPaletteEntry = 3;
};
static_assert(byteio::FieldsFill({BitmapCoreHeader::kHeaderSize, BitmapCoreHeader::kWidth,
                                  BitmapCoreHeader::kHeight, BitmapCoreHeader::kPlanes,
                                  BitmapCoreHeader::kBitCount},
                                 BitmapCoreHeader::kSize));

struct BitmapInfoHeader {  // Windows and OS/2 2.x; colour table entries of 4 bytes
  static constexpr Field kHeaderSize{0, 4};
  static constexpr Field kWidth{4, 4};
  static constexpr Field kHeight{8, 4};
  static constexpr Field kPlanes{12, 2};
  static constexpr Field kBitCount{14, 2};
  static constexpr Field kCompression{16, 4};  // read when the header holds it; 0: none
  static constexpr std::size_t kMinSize = 16;
  static constexpr std::size_t kSize = 20;  // the fields read; longer headers hold more
  static constexpr std::size_t kPaletteEntry = 4;
};
static_assert(byteio::FieldsFill({BitmapInfoHeader::kHeaderSize, BitmapInfoHeader::kWidth,
                                  BitmapInfoHeader::kHeight, BitmapInfoHeader::kPlanes,
                                  BitmapInfoHeader::kBitCount, BitmapInfoHeader::kCompression},
                                 BitmapInfoHeader::kSize));
static_assert(BitmapInfoHeader::kBitCount.End() == BitmapInfoHeader::kMinSize);

}  // namespace pm_layout
