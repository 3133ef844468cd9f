#include "dialog_template.h"

#include <cstring>

#include "bytes/little_endian.h"

namespace pm {
namespace {

constexpr size_t kHeaderSize = 14;
constexpr size_t kItemSize = 30;
constexpr USHORT kNone = 0xFFFF;

// The text of length bytes at offset; none when it does not lie inside the template.
std::optional<std::string> Text(const byteio::LittleEndianBytes& in, size_t offset, size_t length) {
  std::optional<std::span<const uint8_t>> bytes = in.Slice(offset, length);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::optional<std::vector<TemplateItem>> ReadDialogTemplate(const unsigned char* bytes,
                                                            size_t size) {
  byteio::LittleEndianBytes in(bytes, size);
  if (bytes == nullptr || !in.Has(0, kHeaderSize) || in.Get(2, 2) != 0) return std::nullopt;
  const size_t first = in.Get(6, 2);
  std::vector<TemplateItem> items;
  size_t remaining = 1;  // the dialog, then the children each item announces
  for (size_t at = first; remaining > 0; at += kItemSize, --remaining) {
    if (!in.Has(at, kItemSize)) return std::nullopt;
    TemplateItem item;
    item.children = USHORT(in.Get(at + 2, 2));
    remaining += item.children;
    size_t classLength = in.Get(at + 4, 2);
    size_t classOffset = in.Get(at + 6, 2);
    if (classLength == 0) {
      item.classNumber = ULONG(classOffset);
    } else {
      std::optional<std::string> name = Text(in, classOffset, classLength);
      if (!name) return std::nullopt;
      item.className = *name;
    }
    std::optional<std::string> text = Text(in, in.Get(at + 10, 2), in.Get(at + 8, 2));
    if (!text) return std::nullopt;
    item.text = *text;
    item.style = in.Get(at + 12, 4);
    item.x = SHORT(in.Get(at + 16, 2));
    item.y = SHORT(in.Get(at + 18, 2));
    item.cx = SHORT(in.Get(at + 20, 2));
    item.cy = SHORT(in.Get(at + 22, 2));
    item.id = USHORT(in.Get(at + 24, 2));
    size_t presOffset = in.Get(at + 26, 2);
    if (presOffset != kNone) {
      if (!in.Has(presOffset, 4)) return std::nullopt;
      size_t count = in.Get(presOffset, 4);
      std::optional<std::span<const uint8_t>> presParams = in.Slice(presOffset, 4 + count);
      if (!presParams) return std::nullopt;
      item.presParams.assign(presParams->begin(), presParams->end());
    }
    size_t ctlOffset = in.Get(at + 28, 2);
    if (ctlOffset != kNone && item.classNumber == 1) {
      if (!in.Has(ctlOffset, 6)) return std::nullopt;
      item.frameFlags = in.Get(ctlOffset + 2, 4);
    }
    items.push_back(std::move(item));
    if (items.size() > size / kItemSize) return std::nullopt;
  }
  return items;
}

}  // namespace pm
