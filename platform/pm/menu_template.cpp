#include "menu_template.h"

#include <algorithm>

#include "bytes/little_endian.h"
#include "bytes/pm_resources.h"
#include "os2/pmres.h"

namespace pm {
namespace {

using pm_layout::MenuHeader;
using ItemLayout = pm_layout::MenuItem;

constexpr int kMaxDepth = 8;

// Reads the template at offset at into items; end becomes the offset just past it.
bool ReadItems(const byteio::LittleEndianBytes& in, std::span<const uint8_t> bytes, size_t at,
               std::vector<MenuItem>& items, size_t& end, int depth) {
  if (depth > kMaxDepth || !in.Has(at, MenuHeader::kSize)) return false;
  const size_t length = in.Get(at, MenuHeader::kTemplateSize);
  const size_t count = in.Get(at, MenuHeader::kItemCount);
  if (length < MenuHeader::kSize || !in.Has(at, length)) return false;
  size_t position = at + in.Get(at, MenuHeader::kFirstItem);
  for (size_t i = 0; i < count; ++i) {
    if (!in.Has(position, ItemLayout::kSize)) return false;
    MenuItem item{USHORT(in.Get(position, ItemLayout::kStyle)),
                  USHORT(in.Get(position, ItemLayout::kAttribute)),
                  USHORT(in.Get(position, ItemLayout::kId)),
                  {}};
    position += ItemLayout::kSize;
    if ((item.style & (MIS_TEXT | MIS_SUBMENU)) != 0) {
      auto text = bytes.subspan(std::min(position, bytes.size()));
      auto nul = std::find(text.begin(), text.end(), 0);
      if (nul == text.end()) return false;
      item.text.assign(text.begin(), nul);
      position += item.text.size() + 1;
    }
    items.push_back(item);
    if ((item.style & MIS_SUBMENU) != 0 &&
        !ReadItems(in, bytes, position, items, position, depth + 1))
      return false;
  }
  end = at + length;
  return true;
}

}  // namespace

std::optional<std::vector<MenuItem>> ReadMenuTemplate(const unsigned char* bytes, size_t size) {
  if (bytes == nullptr) return std::nullopt;
  std::vector<MenuItem> items;
  size_t end = 0;
  if (!ReadItems(byteio::LittleEndianBytes(bytes, size), std::span(bytes, size), 0, items, end, 0))
    return std::nullopt;
  return items;
}

}  // namespace pm
