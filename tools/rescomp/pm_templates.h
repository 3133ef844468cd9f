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

#include "tools/rescomp/token_source.h"

namespace rescomp {

// Each reader gives the resource in the layout PM loads (bytes/pm_resources.h).

// Reads what follows "DLGTEMPLATE id": the header, the items (the dialog first, then its
// controls), then texts with their NUL, class names, presentation parameters (a block: its size,
// then id, size and bytes of each) and the frame's control data.
std::optional<std::vector<uint8_t>> ReadDialogTemplate(const TokenSource& tokens);

// Reads what follows "MENU id": the header, then each item with its text, a submenu's own
// template after its item.
std::optional<std::vector<uint8_t>> ReadMenu(const TokenSource& tokens);

// Reads what follows "ACCELTABLE id": the header, then one entry per accelerator (AF_CHAR or
// AF_VIRTUALKEY, with AF_SHIFT, AF_CONTROL, AF_ALT).
std::optional<std::vector<uint8_t>> ReadAccelTable(const TokenSource& tokens);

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
