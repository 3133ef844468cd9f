/*
 * Turns the tokens of a MENU statement into the byte image of a PM menu template. MenuReader pulls
 * tokens through the TokenSource it is given, skips any load options, then reads one BEGIN ... END
 * block. Each item becomes a fixed item record followed by its NUL-terminated text. A submenu's
 * complete nested template is placed directly after its own record and text. Every level, nested
 * ones included, gets its own header with its item count and full size, and errors go to the
 * TokenSource and surface as an empty optional.
 */
#include <string>

#include "platform/bytes/pm_resources.h"
#include "platform/os2/pmres.h"
#include "tools/rescomp/pm_templates.h"

namespace rescomp {
namespace {

using pm_layout::MenuHeader;
using ItemLayout = pm_layout::MenuItem;

// Upper limit on one menu level's total bytes, counting its header and everything nested inside
// it.
constexpr size_t kMaxMenuSize = 0xFFFF;

// Appends one item record at the current end of items, filling its style, attribute and id fields
// at the offsets pm_layout::MenuItem gives.
void PutItem(std::vector<uint8_t>& items, uint32_t style, uint32_t attributes, uint32_t id) {
  const size_t at = items.size();
  byteio::PutField(items, at, ItemLayout::kStyle, style);
  byteio::PutField(items, at, ItemLayout::kAttribute, attributes);
  byteio::PutField(items, at, ItemLayout::kId, id);
}

class MenuReader {
 public:
  explicit MenuReader(const TokenSource& tokens) : t_(tokens) {}

  // Load options, then BEGIN items END.
  std::optional<std::vector<uint8_t>> Read() {
    // Every identifier other than BEGIN is taken as a load option and ignored. The first
    // non-identifier is left for Menu to reject as not BEGIN.
    while (t_.peek().kind == TokenKind::kIdentifier && t_.peek().text != "BEGIN")
      if (!t_.take()) return std::nullopt;
    return Menu(0);
  }

 private:
  // The top menu is depth 0, and a SUBMENU met at depth 7 is refused, so at most eight levels
  // exist.
  static constexpr int kMaxDepth = 8;

  bool IsWord(const Token& token, std::string_view word) const {
    return token.kind == TokenKind::kIdentifier && token.text == word;
  }

  std::optional<std::vector<uint8_t>> Menu(int depth) {
    std::optional<Token> begin = t_.take();
    if (!begin) return std::nullopt;
    if (!IsWord(*begin, "BEGIN")) {
      t_.fail(*begin, "expected BEGIN");
      return std::nullopt;
    }
    std::vector<uint8_t> items;
    // Counts only the items at this level; a submenu's items are counted in its own nested header.
    uint32_t count = 0;
    while (true) {
      std::optional<Token> keyword = t_.take();
      if (!keyword) return std::nullopt;
      if (IsWord(*keyword, "END")) break;
      if (!Item(*keyword, depth, items)) return std::nullopt;
      ++count;
    }
    // The nested templates were appended to items, so each enclosing level's total includes them.
    size_t total = MenuHeader::kSize + items.size();
    if (total > kMaxMenuSize) {
      t_.fail(*begin, "menu larger than 65535 bytes");
      return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    byteio::PutField(bytes, 0, MenuHeader::kTemplateSize, uint32_t(total));
    byteio::PutField(bytes, 0, MenuHeader::kVersion, 0);
    byteio::PutField(bytes, 0, MenuHeader::kCodePage, pm_layout::kCodePage);
    // Items start immediately after the header.
    byteio::PutField(bytes, 0, MenuHeader::kFirstItem, MenuHeader::kSize);
    byteio::PutField(bytes, 0, MenuHeader::kItemCount, count);
    bytes.insert(bytes.end(), items.begin(), items.end());
    return bytes;
  }

  // MENUITEM "text", id [, style [, attributes]] | MENUITEM SEPARATOR |
  // SUBMENU "text", id [, style [, attributes]] BEGIN ... END
  bool Item(const Token& keyword, int depth, std::vector<uint8_t>& items) {
    bool submenu = IsWord(keyword, "SUBMENU");
    if (!submenu && !IsWord(keyword, "MENUITEM"))
      return t_.fail(keyword, "expected MENUITEM, SUBMENU or END");
    // SEPARATOR is accepted only after MENUITEM. It gets style MIS_SEPARATOR and zero attributes
    // and id, with no text bytes, not even a NUL.
    if (!submenu && IsWord(t_.peek(), "SEPARATOR")) {
      if (!t_.take()) return false;
      PutItem(items, MIS_SEPARATOR, 0, 0);
      return true;
    }
    std::optional<Token> text = t_.take();
    if (!text) return false;
    if (text->kind != TokenKind::kString) return t_.fail(*text, "expected a quoted text");
    std::optional<Token> token;
    if (!TakeComma(t_) || !(token = t_.take())) return false;
    std::optional<uint32_t> id = t_.valueOf(*token, "an item id");
    if (!id) return false;
    if (*id > 0xFFFF) return t_.fail(*token, "item id out of range");
    // A third field reshapes this default through StyleBits::Apply. A fourth builds the attributes
    // from 0 in the same way.
    uint32_t style = submenu ? MIS_TEXT | MIS_SUBMENU : MIS_TEXT;
    uint32_t attributes = 0;
    if (t_.peek().kind == TokenKind::kComma) {
      std::optional<StyleBits> bits;
      if (!t_.take() || !(bits = ReadStyleBits(t_))) return false;
      style = bits->Apply(style);
      if (t_.peek().kind == TokenKind::kComma) {
        if (!t_.take() || !(bits = ReadStyleBits(t_))) return false;
        attributes = bits->Apply(0);
      }
    }
    PutItem(items, style, attributes, *id);
    items.insert(items.end(), text->text.begin(), text->text.end());
    items.push_back(0);
    if (!submenu) return true;
    // The item record and text are already in items when this fails, but the whole menu is then
    // abandoned.
    if (depth + 1 >= kMaxDepth) return t_.fail(keyword, "submenus nested too deeply");
    std::optional<std::vector<uint8_t>> nested = Menu(depth + 1);
    if (!nested) return false;
    items.insert(items.end(), nested->begin(), nested->end());
    return true;
  }

  const TokenSource& t_;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadMenu(const TokenSource& tokens) {
  return MenuReader(tokens).Read();
}

}  // namespace rescomp
