/*
 * Parses a menu template from a byte buffer into one flat list of items, with every read
 * bounds-checked through the little-endian reader. ReadMenuTemplate wraps the pointer and size and
 * starts ReadItems at offset 0 and depth 0. ReadItems reads the header's total size, item count
 * and first-item offset. It then reads each fixed-size item record and, for text or submenu items,
 * the NUL-terminated text that follows it. A submenu item recurses into the template that starts
 * right after its text, appending to the same vector. The first bound exceeded returns a Refusal
 * in place of the items.
 */
#include "platform/pm/menu_template.h"

#include <algorithm>

#include "platform/bytes/little_endian.h"
#include "platform/bytes/pm_resources.h"
#include "platform/bytes/read_result.h"
#include "platform/os2/pmres.h"

namespace pm {
namespace {

using pm_layout::MenuHeader;
using ItemLayout = pm_layout::MenuItem;

using byteio::Refusal;

// Depth 0 is the top template, so a call at depth 9 is the first one refused.
constexpr int kMaxDepth = 8;
constexpr std::string_view kPastTheEnd = "runs past the end";

// Reads the template at offset at into items; end becomes the offset just past it.
std::optional<Refusal> ReadItems(const byteio::LittleEndianBytes& in,
                                 std::span<const uint8_t> bytes, size_t at,
                                 std::vector<MenuItem>& items, size_t& end, int depth) {
  if (depth > kMaxDepth) return Refusal{"menu template", "submenus nested more than 8 deep"};
  if (!in.Has(at, MenuHeader::kSize)) return Refusal{"menu header", kPastTheEnd};
  const size_t length = in.Get(at, MenuHeader::kTemplateSize);
  const size_t count = in.Get(at, MenuHeader::kItemCount);
  if (length < MenuHeader::kSize) return Refusal{"menu header", "size smaller than the header"};
  if (!in.Has(at, length)) return Refusal{"menu template", kPastTheEnd};
  // The first-item offset is relative to the template's start; each item read is bounds-checked on
  // its own.
  size_t position = at + in.Get(at, MenuHeader::kFirstItem);
  for (size_t i = 0; i < count; ++i) {
    if (!in.Has(position, ItemLayout::kSize)) return Refusal{"menu item", kPastTheEnd};
    MenuItem item{USHORT(in.Get(position, ItemLayout::kStyle)),
                  USHORT(in.Get(position, ItemLayout::kAttribute)),
                  USHORT(in.Get(position, ItemLayout::kId)),
                  {}};
    position += ItemLayout::kSize;
    if ((item.style & (MIS_TEXT | MIS_SUBMENU)) != 0) {
      // subspan needs an offset no greater than the span's size; clamping yields an empty span, so
      // find returns end and the item is refused for having no NUL.
      auto text = bytes.subspan(std::min(position, bytes.size()));
      auto nul = std::find(text.begin(), text.end(), 0);
      if (nul == text.end()) return Refusal{"menu item's text", "has no NUL"};
      item.text.assign(text.begin(), nul);
      // The extra 1 steps over the NUL.
      position += item.text.size() + 1;
    }
    items.push_back(item);
    // Submenus may share their bytes with their parents' items; no real menu holds more items
    // than its bytes, and a hostile one would otherwise grow without bound.
    if (items.size() > bytes.size() / ItemLayout::kSize)
      return Refusal{"menu item", "more items than the bytes hold"};
    if ((item.style & MIS_SUBMENU) != 0) {
      if (std::optional<Refusal> refusal =
              ReadItems(in, bytes, position, items, position, depth + 1))
        return refusal;
    }
  }
  // The end comes from the header's size, not from where the last item ended.
  end = at + length;
  return std::nullopt;
}

}  // namespace

byteio::ReadResult<std::vector<MenuItem>> ReadMenuTemplate(const unsigned char* bytes,
                                                           size_t size) {
  // A null pointer is refused like an empty buffer.
  if (bytes == nullptr) return Refusal{"menu header", kPastTheEnd};
  std::vector<MenuItem> items;
  size_t end = 0;
  if (std::optional<Refusal> refusal = ReadItems(byteio::LittleEndianBytes(bytes, size),
                                                 std::span(bytes, size), 0, items, end, 0))
    return *refusal;
  return items;
}

}  // namespace pm
