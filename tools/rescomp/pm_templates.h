// Presentation Manager resources written as script statements: dialog templates, menus and
// accelerator tables.
//
//   DLGTEMPLATE id [load options]
//   BEGIN
//     DIALOG "title", id, x, y, cx, cy [, style [, frame flags]]
//     [PRESPARAMS id, value ...]
//     BEGIN
//       PUSHBUTTON "~Ok", 1, x, y, cx, cy [, style]      (likewise DEFPUSHBUTTON, CHECKBOX,
//       LTEXT "Name:", -1, x, y, cx, cy                   AUTOCHECKBOX, RADIOBUTTON,
//       LISTBOX 100, x, y, cx, cy [, style]               AUTORADIOBUTTON, CTEXT, RTEXT,
//       CONTROL "", 100, x, y, cx, cy, WC_NOTEBOOK, style GROUPBOX, ENTRYFIELD, COMBOBOX, MLE)
//       [PRESPARAMS id, value ...]
//     END
//   END
//
//   MENU id [load options]
//   BEGIN
//     MENUITEM "~Settings...", 100 [, style [, attributes]]
//     MENUITEM SEPARATOR
//     SUBMENU "~More", 200 BEGIN ... END
//   END
//
//   ACCELTABLE id [load options]
//   BEGIN
//     VK_F2, 101, VIRTUALKEY                 key, command [, options]: VIRTUALKEY or CHAR (the
//     VK_F4, 104, VIRTUALKEY, SHIFT          default), and any of SHIFT, CONTROL, ALT
//     "s", 110, CHAR, CONTROL
//   END
//
// Styles are names and numbers joined by "|"; "NOT name" removes bits from a keyword's default.
// Positions are dialog units, origin at the lower-left of the dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "token_source.h"

namespace rescomp {

// Reads what follows "DLGTEMPLATE id" and gives the template in the layout PM loads:
//   header: cbTemplate, type 0, code page 850, offadlgti 14, fsTemplateStatus 1,
//           iItemFocus 0xFFFF, coffPresParams 0 (16-bit words)
//   items, the dialog first, then its controls (each item 30 bytes): fsItemStatus, cChildren,
//           cchClassName, offClassName (the class number when cchClassName is 0), cchText,
//           offText, flStyle (32 bits), x, y, cx, cy, id, offPresParams, offCtlData
//           (0xFFFF: none)
//   then texts (with their NUL), class names, presentation parameters (cb, then id, cb, bytes
//   for each) and control data (frame: cb 10, frame flags, module 0, id 0).
std::optional<std::vector<uint8_t>> ReadDialogTemplate(const TokenSource& tokens);

// Reads what follows "MENU id": a menu in the layout PM loads:
//   cbTemplate, version 0, code page 850, offset of the items (10), item count (16-bit words);
//   each item: afStyle, afAttribute, id, then the text with its NUL (MIS_TEXT) or the submenu's
//   own menu layout (MIS_SUBMENU).
std::optional<std::vector<uint8_t>> ReadMenu(const TokenSource& tokens);

// Reads what follows "ACCELTABLE id": the table in the layout PM loads (16-bit words):
//   count of entries, code page 850, then for each entry: options (AF_* bits: AF_CHAR or
//   AF_VIRTUALKEY, with AF_SHIFT, AF_CONTROL, AF_ALT), key (a character code or a VK_* number),
//   command id. The size is exactly 4 + 6 * count.
std::optional<std::vector<uint8_t>> ReadAccelTable(const TokenSource& tokens);

// A 16-bit word, little-endian, as every layout above stores its words.
inline void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}

// Takes a ','; otherwise reports that one was expected and returns false.
bool TakeComma(const TokenSource& tokens);

// Bits given as "A | B | NOT C": the bits to add and the bits to remove.
struct StyleBits {
  uint32_t set = 0;
  uint32_t clear = 0;
  uint32_t Apply(uint32_t base) const { return (base | set) & ~clear; }
};
std::optional<StyleBits> ReadStyleBits(const TokenSource& tokens);

}  // namespace rescomp
