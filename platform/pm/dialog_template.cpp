/*
 * Parses a dialog template from raw little-endian bytes into a flat list of TemplateItem, dialog
 * first. Items sit at a fixed stride from the header's first-item offset, and each item's child
 * count adds to how many more are read, so the list is the tree in depth-first order. Texts, class
 * names, presentation parameter blocks and frame control data come from offsets held in each item,
 * each checked against the buffer. Any failure returns a Refusal naming the part and the reason.
 */
#include "platform/pm/dialog_template.h"

#include <cstring>

#include "platform/bytes/little_endian.h"
#include "platform/bytes/pm_resources.h"
#include "platform/bytes/read_result.h"

namespace pm {
namespace {

using byteio::Refusal;
using pm_layout::DialogHeader;
using pm_layout::DialogItem;
using pm_layout::FrameControlData;
using pm_layout::kNone;

constexpr std::string_view kPastTheEnd = "runs past the end";

// The text of length bytes at offset; none when it does not lie inside the template.
std::optional<std::string> Text(const byteio::LittleEndianBytes& in, size_t offset, size_t length) {
  std::optional<std::span<const uint8_t>> bytes = in.Slice(offset, length);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

byteio::ReadResult<std::vector<TemplateItem>> ReadDialogTemplate(const unsigned char* bytes,
                                                                 size_t size) {
  byteio::LittleEndianBytes in(bytes, size);
  if (bytes == nullptr || !in.Has(0, DialogHeader::kSize))
    return Refusal{"dialog header", kPastTheEnd};
  if (in.Get(0, DialogHeader::kType) != 0) return Refusal{"dialog header", "type is not 0"};
  const size_t first = in.Get(0, DialogHeader::kFirstItem);
  std::vector<TemplateItem> items;
  size_t remaining = 1;  // the dialog, then the children each item announces
  for (size_t at = first; remaining > 0; at += DialogItem::kSize, --remaining) {
    if (!in.Has(at, DialogItem::kSize)) return Refusal{"dialog item", kPastTheEnd};
    TemplateItem item;
    item.children = USHORT(in.Get(at, DialogItem::kChildren));
    // A dialog with two controls announces 2, so remaining goes from 1 to 3 and three items are
    // read in all; a child's own count extends the run the same way.
    remaining += item.children;
    size_t classLength = in.Get(at, DialogItem::kClassNameLength);
    size_t classOffset = in.Get(at, DialogItem::kClassName);
    // A zero length means the class field holds a class number rather than an offset.
    if (classLength == 0) {
      item.classNumber = ULONG(classOffset);
    } else {
      std::optional<std::string> name = Text(in, classOffset, classLength);
      if (!name) return Refusal{"dialog item's class name", kPastTheEnd};
      item.className = *name;
    }
    std::optional<std::string> text =
        Text(in, in.Get(at, DialogItem::kText), in.Get(at, DialogItem::kTextLength));
    if (!text) return Refusal{"dialog item's text", kPastTheEnd};
    item.text = *text;
    item.style = in.Get(at, DialogItem::kStyle);
    item.x = SHORT(in.Get(at, DialogItem::kX));
    item.y = SHORT(in.Get(at, DialogItem::kY));
    item.cx = SHORT(in.Get(at, DialogItem::kCx));
    item.cy = SHORT(in.Get(at, DialogItem::kCy));
    item.id = USHORT(in.Get(at, DialogItem::kId));
    size_t presOffset = in.Get(at, DialogItem::kPresParams);
    if (presOffset != kNone) {
      std::optional<std::span<const uint8_t>> presParams;
      if (in.Has(presOffset, 4))
        presParams = in.Slice(presOffset, 4 + size_t(in.Get(presOffset, 4)));
      if (!presParams) return Refusal{"presentation parameters", kPastTheEnd};
      item.presParams.assign(presParams->begin(), presParams->end());
    }
    size_t ctlOffset = in.Get(at, DialogItem::kControlData);
    // Control data is read only for frame items; for other classes it is ignored.
    if (ctlOffset != kNone && item.classNumber == pm_layout::kFrameClass) {
      if (!in.Has(ctlOffset, FrameControlData::kFrameFlags.End()))
        return Refusal{"frame control data", kPastTheEnd};
      item.frameFlags = in.Get(ctlOffset, FrameControlData::kFrameFlags);
    }
    items.push_back(std::move(item));
    // Child counts can keep remaining growing, so capping the item count at what size could hold
    // ends the loop on a template that keeps announcing more items.
    if (items.size() > size / DialogItem::kSize)
      return Refusal{"dialog item", "more items announced than the bytes hold"};
  }
  return items;
}

}  // namespace pm
