#include "dialog_template.h"

#include <cstring>

#include "bytes/little_endian.h"
#include "bytes/pm_resources.h"

namespace pm {
namespace {

using pm_layout::DialogHeader;
using pm_layout::DialogItem;
using pm_layout::FrameControlData;
using pm_layout::kNone;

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
  if (bytes == nullptr || !in.Has(0, DialogHeader::kSize) || in.Get(0, DialogHeader::kType) != 0)
    return std::nullopt;
  const size_t first = in.Get(0, DialogHeader::kFirstItem);
  std::vector<TemplateItem> items;
  size_t remaining = 1;  // the dialog, then the children each item announces
  for (size_t at = first; remaining > 0; at += DialogItem::kSize, --remaining) {
    if (!in.Has(at, DialogItem::kSize)) return std::nullopt;
    TemplateItem item;
    item.children = USHORT(in.Get(at, DialogItem::kChildren));
    remaining += item.children;
    size_t classLength = in.Get(at, DialogItem::kClassNameLength);
    size_t classOffset = in.Get(at, DialogItem::kClassName);
    if (classLength == 0) {
      item.classNumber = ULONG(classOffset);
    } else {
      std::optional<std::string> name = Text(in, classOffset, classLength);
      if (!name) return std::nullopt;
      item.className = *name;
    }
    std::optional<std::string> text =
        Text(in, in.Get(at, DialogItem::kText), in.Get(at, DialogItem::kTextLength));
    if (!text) return std::nullopt;
    item.text = *text;
    item.style = in.Get(at, DialogItem::kStyle);
    item.x = SHORT(in.Get(at, DialogItem::kX));
    item.y = SHORT(in.Get(at, DialogItem::kY));
    item.cx = SHORT(in.Get(at, DialogItem::kCx));
    item.cy = SHORT(in.Get(at, DialogItem::kCy));
    item.id = USHORT(in.Get(at, DialogItem::kId));
    size_t presOffset = in.Get(at, DialogItem::kPresParams);
    if (presOffset != kNone) {
      if (!in.Has(presOffset, 4)) return std::nullopt;
      size_t count = in.Get(presOffset, 4);
      std::optional<std::span<const uint8_t>> presParams = in.Slice(presOffset, 4 + count);
      if (!presParams) return std::nullopt;
      item.presParams.assign(presParams->begin(), presParams->end());
    }
    size_t ctlOffset = in.Get(at, DialogItem::kControlData);
    if (ctlOffset != kNone && item.classNumber == pm_layout::kFrameClass) {
      if (!in.Has(ctlOffset, FrameControlData::kFrameFlags.End())) return std::nullopt;
      item.frameFlags = in.Get(ctlOffset, FrameControlData::kFrameFlags);
    }
    items.push_back(std::move(item));
    if (items.size() > size / DialogItem::kSize) return std::nullopt;
  }
  return items;
}

}  // namespace pm
