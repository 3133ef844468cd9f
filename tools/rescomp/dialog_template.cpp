/*
 * Parses a DIALOG resource (BEGIN, one DIALOG statement with its controls, then END) into a tree
 * of Item values, and lays it out as a PM dialog template. Read drives the parse: Dialog reads the
 * frame with its placement, styles and presentation parameters, and Control reads each child,
 * either a generic CONTROL statement or one of the keyword statements. Layout flattens the tree
 * depth first, writes a header and one fixed-size record per item, and places the texts, class
 * names, presentation parameters and control data after them, each referenced by its offset from
 * the start of the template. Errors go through the TokenSource's fail and end the read with
 * nullopt.
 */
#include <array>
#include <string>
#include <utility>

#include "platform/bytes/pm_resources.h"
#include "platform/os2/pmres.h"
#include "tools/rescomp/pm_templates.h"

namespace rescomp {
namespace {

using pm_layout::DialogHeader;
using pm_layout::DialogItem;
using pm_layout::FrameControlData;
using pm_layout::kFrameClass;
using pm_layout::kNone;
constexpr size_t kMaxTemplateSize = 0xFFFF;

// One window as parsed. Only the frame gets children here: the controls inside it.
struct Item {
  uint16_t classNumber = 0;  // 0: named class
  std::string className;
  std::string text;
  uint32_t style = 0;
  std::array<int16_t, 4> box = {};  // x, y, cx, cy
  uint16_t id = 0;
  std::vector<uint8_t> presParams;  // PARAM records
  // Copied into the template as it is; only the frame's is filled.
  std::vector<uint8_t> ctlData;
  std::vector<Item> children;
};

// Controls by keyword: their class and the style the keyword stands for.
struct Keyword {
  const char* word;
  uint16_t classNumber;
  uint32_t style;
  // Whether the statement starts with a quoted text. LISTBOX does not, so its text stays empty and
  // is laid out as a lone NUL.
  bool hasText;
};

constexpr uint32_t kShownTab = WS_VISIBLE | WS_TABSTOP;
// Each style is the default that the statement starts from; a style list written after the
// placement is applied on top of it.
constexpr Keyword kKeywords[] = {
    {"PUSHBUTTON", 3, kShownTab | BS_PUSHBUTTON, true},
    {"DEFPUSHBUTTON", 3, kShownTab | BS_PUSHBUTTON | BS_DEFAULT, true},
    {"CHECKBOX", 3, kShownTab | BS_CHECKBOX, true},
    {"AUTOCHECKBOX", 3, kShownTab | BS_AUTOCHECKBOX, true},
    {"RADIOBUTTON", 3, kShownTab | BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", 3, kShownTab | BS_AUTORADIOBUTTON, true},
    {"LTEXT", 5, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP, true},
    {"CTEXT", 5, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_TOP, true},
    {"RTEXT", 5, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_RIGHT | DT_TOP, true},
    {"GROUPBOX", 5, WS_VISIBLE | SS_GROUPBOX, true},
    {"ENTRYFIELD", 6, kShownTab | ES_LEFT, true},
    {"COMBOBOX", 2, kShownTab | CBS_SIMPLE, true},
    {"MLE", 10, kShownTab, true},
    {"LISTBOX", 7, kShownTab, false},
};

// The system classes a CONTROL statement may name.
constexpr std::pair<const char*, uint16_t> kClassNames[] = {
    {"WC_FRAME", 1},    {"WC_COMBOBOX", 2},   {"WC_BUTTON", 3},    {"WC_MENU", 4},
    {"WC_STATIC", 5},   {"WC_ENTRYFIELD", 6}, {"WC_LISTBOX", 7},   {"WC_SCROLLBAR", 8},
    {"WC_TITLEBAR", 9}, {"WC_MLE", 10},       {"WC_NOTEBOOK", 40},
};

// A 32-bit word, little-endian, as the presentation parameter records store their words.
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  // Example: 0x01020304 gives the bytes 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
}

class DialogReader {
 public:
  explicit DialogReader(const TokenSource& tokens) : t_(tokens) {}

  std::optional<std::vector<uint8_t>> Read() {
    // Load options (LOADONCALL, MOVEABLE, DISCARDABLE ...) mean nothing here.
    while (t_.peek().kind == TokenKind::kIdentifier && t_.peek().text != "BEGIN")
      if (!t_.take()) return std::nullopt;
    if (!Expect("BEGIN")) return std::nullopt;
    std::optional<Token> keyword = t_.take();
    if (!keyword) return std::nullopt;
    // Only one DIALOG is accepted between BEGIN and END.
    if (keyword->kind != TokenKind::kIdentifier || keyword->text != "DIALOG") {
      t_.fail(*keyword, "expected DIALOG");
      return std::nullopt;
    }
    std::optional<Item> dialog = Dialog();
    if (!dialog || !Expect("END")) return std::nullopt;
    // The DIALOG token is passed on so that a size error can point at it.
    return Layout(*dialog, *keyword);
  }

 private:
  bool Expect(std::string_view word) {
    std::optional<Token> token = t_.take();
    if (!token) return false;
    if (token->kind == TokenKind::kIdentifier && token->text == word) return true;
    return t_.fail(*token, "expected " + std::string(word));
  }

  bool PeekComma() const { return t_.peek().kind == TokenKind::kComma; }

  std::optional<std::string> Text() {
    std::optional<Token> token = t_.take();
    if (!token) return std::nullopt;
    if (token->kind == TokenKind::kString) return token->text;
    t_.fail(*token, "expected a quoted text");
    return std::nullopt;
  }

  // A signed 16-bit number (positions, sizes) or an id (-1 is 0xFFFF).
  std::optional<int16_t> Short(std::string_view what) {
    std::optional<Token> token = t_.take();
    if (!token) return std::nullopt;
    std::optional<uint32_t> value = t_.valueOf(*token, what);
    if (!value) return std::nullopt;
    // The value is read as signed, so -1 and 65535 both become 0xFFFF; 40000 is stored as -25536.
    auto number = int32_t(*value);
    if (number < -32768 || number > 65535) {
      t_.fail(*token, std::string(what) + " out of range");
      return std::nullopt;
    }
    return int16_t(uint16_t(number));
  }

  // id, x, y, cx, cy
  bool Placement(Item& item) {
    std::optional<int16_t> id = Short("an id");
    if (!id) return false;
    item.id = uint16_t(*id);
    static constexpr const char* kWhat[4] = {"x", "y", "a width", "a height"};
    for (size_t i = 0; i < 4; ++i) {
      std::optional<int16_t> value;
      if (!TakeComma(t_) || !(value = Short(kWhat[i]))) return false;
      item.box[i] = *value;
    }
    return true;
  }

  // PRESPARAMS id, value [, value]: texts with their NUL, numbers as 32-bit values.
  bool PresParams(Item& item) {
    // A control may have several PRESPARAMS statements; each one adds its own record.
    while (t_.peek().kind == TokenKind::kIdentifier && t_.peek().text == "PRESPARAMS") {
      if (!t_.take()) return false;
      std::optional<Token> idToken = t_.take();
      if (!idToken) return false;
      std::optional<uint32_t> id = t_.valueOf(*idToken, "a presentation parameter id");
      if (!id) return false;
      std::vector<uint8_t> value;
      while (PeekComma()) {
        std::optional<Token> token;
        if (!t_.take() || !(token = t_.take())) return false;
        // A text adds its bytes and a NUL, so "ab" gives 3 bytes; a number adds 4.
        if (token->kind == TokenKind::kString) {
          value.insert(value.end(), token->text.begin(), token->text.end());
          value.push_back(0);
          continue;
        }
        std::optional<uint32_t> number = t_.valueOf(*token, "a value");
        if (!number) return false;
        Put32(value, *number);
      }
      if (value.empty()) return t_.fail(*idToken, "PRESPARAMS needs a value");
      // The record is id, byte length, then the value: PRESPARAMS 1, 5 gives 01 00 00 00, 04 00 00
      // 00, 05 00 00 00.
      Put32(item.presParams, *id);
      Put32(item.presParams, uint32_t(value.size()));
      item.presParams.insert(item.presParams.end(), value.begin(), value.end());
    }
    return true;
  }

  std::optional<Item> Dialog() {
    Item dialog;
    // The frame's class is a number, so Layout stores no class name for it.
    dialog.classNumber = kFrameClass;
    std::optional<std::string> text = Text();
    if (!text || !TakeComma(t_) || !Placement(dialog)) return std::nullopt;
    dialog.text = *text;
    // The first optional style list changes this default; the second holds frame flags, applied to
    // 0, which go into the frame control data instead of the style.
    dialog.style = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_NOBYTEALIGN | FS_DLGBORDER;
    uint32_t frameFlags = 0;
    if (PeekComma()) {
      std::optional<StyleBits> style;
      if (!t_.take() || !(style = ReadStyleBits(t_))) return std::nullopt;
      dialog.style = style->Apply(dialog.style);
      if (PeekComma()) {
        std::optional<StyleBits> flags;
        if (!t_.take() || !(flags = ReadStyleBits(t_))) return std::nullopt;
        frameFlags = flags->Apply(0);
      }
    }
    // Frame control data: its own size, the frame flags, and 0 for both module and id.
    byteio::PutField(dialog.ctlData, 0, FrameControlData::kSize, FrameControlData::kSizeOf);
    byteio::PutField(dialog.ctlData, 0, FrameControlData::kFrameFlags, frameFlags);
    byteio::PutField(dialog.ctlData, 0, FrameControlData::kModule, 0);
    byteio::PutField(dialog.ctlData, 0, FrameControlData::kId, 0);
    if (!PresParams(dialog) || !Expect("BEGIN")) return std::nullopt;
    while (true) {
      std::optional<Token> keyword = t_.take();
      if (!keyword) return std::nullopt;
      // The frame and all its controls are returned at END; any other word must start a control.
      if (keyword->kind == TokenKind::kIdentifier && keyword->text == "END") return dialog;
      std::optional<Item> control = Control(*keyword);
      if (!control) return std::nullopt;
      dialog.children.push_back(std::move(*control));
    }
  }

  std::optional<Item> Control(const Token& keyword) {
    Item item;
    // A generic control's style starts from 0, not from a keyword default, and its class comes
    // from ClassOf.
    if (keyword.kind == TokenKind::kIdentifier && keyword.text == "CONTROL") {
      std::optional<std::string> text = Text();
      if (!text || !TakeComma(t_) || !Placement(item) || !TakeComma(t_) || !ClassOf(item) ||
          !TakeComma(t_))
        return std::nullopt;
      item.text = *text;
      std::optional<StyleBits> style = ReadStyleBits(t_);
      if (!style) return std::nullopt;
      item.style = style->Apply(0);
      return PresParams(item) ? std::optional<Item>(std::move(item)) : std::nullopt;
    }
    const Keyword* found = nullptr;
    // The words in kKeywords all differ, so at most one matches.
    for (const Keyword& candidate : kKeywords)
      if (keyword.kind == TokenKind::kIdentifier && keyword.text == candidate.word)
        found = &candidate;
    if (found == nullptr) {
      t_.fail(keyword, "expected a control statement or END");
      return std::nullopt;
    }
    item.classNumber = found->classNumber;
    item.style = found->style;
    if (found->hasText) {
      std::optional<std::string> text = Text();
      if (!text || !TakeComma(t_)) return std::nullopt;
      item.text = *text;
    }
    if (!Placement(item)) return std::nullopt;
    if (PeekComma()) {
      std::optional<StyleBits> style;
      if (!t_.take() || !(style = ReadStyleBits(t_))) return std::nullopt;
      item.style = style->Apply(item.style);
    }
    return PresParams(item) ? std::optional<Item>(std::move(item)) : std::nullopt;
  }

  bool ClassOf(Item& item) {
    std::optional<Token> token = t_.take();
    if (!token) return false;
    if (token->kind == TokenKind::kString) {
      item.className = token->text;
      // A quoted name leaves classNumber at 0, which tells Layout to store the name itself; an
      // empty name is refused.
      return !item.className.empty() || t_.fail(*token, "empty class name");
    }
    for (const auto& [name, number] : kClassNames) {
      if (token->kind == TokenKind::kIdentifier && token->text == name) {
        item.classNumber = number;
        return true;
      }
    }
    return t_.fail(*token, "expected a WC_ class or a quoted class name");
  }

  // Preorder: the frame comes first and each control after it, matching the child counts written
  // into each record.
  static void Flatten(const Item& item, std::vector<const Item*>& items) {
    items.push_back(&item);
    for (const Item& child : item.children) Flatten(child, items);
  }

  std::optional<std::vector<uint8_t>> Layout(const Item& dialog, const Token& where) {
    std::vector<const Item*> items;
    Flatten(dialog, items);
    std::vector<uint8_t> data;  // everything after the items
    // Example: a frame with two controls gives three items, so the data starts at
    // DialogHeader::kSize + 3 * DialogItem::kSize.
    const size_t dataStart = DialogHeader::kSize + DialogItem::kSize * items.size();
    auto place = [&](const std::vector<uint8_t>& bytes) {
      // The offsets count from the start of the template, not from the start of the data.
      size_t offset = dataStart + data.size();
      data.insert(data.end(), bytes.begin(), bytes.end());
      return uint32_t(offset);
    };
    std::vector<uint8_t> itemBytes;
    for (const Item* item : items) {
      std::vector<uint8_t> text(item->text.begin(), item->text.end());
      // Every text gets a NUL, so an empty text still takes one byte.
      text.push_back(0);
      uint32_t textOffset = place(text);
      // For a system class, this field holds the class number itself, not an offset.
      uint32_t classOffset = item->classNumber;
      if (item->classNumber == 0) {
        std::vector<uint8_t> name(item->className.begin(), item->className.end());
        name.push_back(0);
        classOffset = place(name);
      }
      uint32_t presOffset = kNone;
      if (!item->presParams.empty()) {
        std::vector<uint8_t> block;
        // The block starts with its length as a 32-bit word, followed by the records.
        Put32(block, uint32_t(item->presParams.size()));
        block.insert(block.end(), item->presParams.begin(), item->presParams.end());
        presOffset = place(block);
      }
      uint32_t ctlOffset = item->ctlData.empty() ? kNone : place(item->ctlData);
      const size_t at = itemBytes.size();
      byteio::PutField(itemBytes, at, DialogItem::kStatus, 0);
      byteio::PutField(itemBytes, at, DialogItem::kChildren, uint32_t(item->children.size()));
      byteio::PutField(itemBytes, at, DialogItem::kClassNameLength,
                       uint32_t(item->className.size()));
      byteio::PutField(itemBytes, at, DialogItem::kClassName, classOffset);
      byteio::PutField(itemBytes, at, DialogItem::kTextLength, uint32_t(item->text.size()));
      byteio::PutField(itemBytes, at, DialogItem::kText, textOffset);
      byteio::PutField(itemBytes, at, DialogItem::kStyle, item->style);
      byteio::PutField(itemBytes, at, DialogItem::kX, uint16_t(item->box[0]));
      byteio::PutField(itemBytes, at, DialogItem::kY, uint16_t(item->box[1]));
      byteio::PutField(itemBytes, at, DialogItem::kCx, uint16_t(item->box[2]));
      byteio::PutField(itemBytes, at, DialogItem::kCy, uint16_t(item->box[3]));
      byteio::PutField(itemBytes, at, DialogItem::kId, item->id);
      byteio::PutField(itemBytes, at, DialogItem::kPresParams, presOffset);
      byteio::PutField(itemBytes, at, DialogItem::kControlData, ctlOffset);
    }
    // The size is checked only after everything has been placed; it counts the header, the items
    // and the data.
    size_t total = dataStart + data.size();
    if (total > kMaxTemplateSize) {
      t_.fail(where, "dialog template larger than 65535 bytes");
      return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    byteio::PutField(bytes, 0, DialogHeader::kTemplateSize, uint32_t(total));
    byteio::PutField(bytes, 0, DialogHeader::kType, 0);
    byteio::PutField(bytes, 0, DialogHeader::kCodePage, pm_layout::kCodePage);
    // The first item follows the header directly.
    byteio::PutField(bytes, 0, DialogHeader::kFirstItem, DialogHeader::kSize);
    byteio::PutField(bytes, 0, DialogHeader::kStatus, 1);
    byteio::PutField(bytes, 0, DialogHeader::kFocusItem, kNone);
    byteio::PutField(bytes, 0, DialogHeader::kPresParams, 0);
    // The order of header, items and data must match dataStart, or every offset would be wrong.
    bytes.insert(bytes.end(), itemBytes.begin(), itemBytes.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  }

  const TokenSource& t_;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadDialogTemplate(const TokenSource& tokens) {
  return DialogReader(tokens).Read();
}

}  // namespace rescomp
