// Scripts that drive the windows a page opens, one command per line, as a user would: open the
// settings dialog of an instance, turn pages, select, press, type, answer message boxes, take
// pictures and check what controls show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace minibrowser {

enum class ScriptVerb {
  kOpen,      // open N [button|menu|about]
  kPage,      // page TAB
  kSelect,    // select CONTROL ITEM      (ITEM: the item's text, or #INDEX)
  kPress,     // press BUTTON             (its text, without the mnemonic mark)
  kType,      // type CONTROL TEXT        (types over the control's text)
  kAnswer,    // answer yes|no|cancel|ok  (the next message box)
  kSnapshot,  // snapshot WINDOW FILE     (WINDOW: a dialog's title, or window N)
  kCheck,     // check CONTROL TEXT       (the control, or a list box's selected item, shows
              //                          exactly TEXT)
};

enum class OpenBy { kButton, kMenu, kAboutMenu };

struct ScriptCommand {
  int line = 0;
  ScriptVerb verb = ScriptVerb::kPress;
  int instance = 0;  // open; snapshot of "window N"
  OpenBy openBy = OpenBy::kButton;
  std::string target;  // the control, button, tab, dialog title or answer
  std::string text;    // the item, text or file
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::optional<ScriptError> error;  // the first line that is not a command
};

// Blank lines and lines starting with "#" are skipped. A CONTROL, BUTTON, TAB or WINDOW with
// blanks is written in double quotes; the TEXT is the rest of the line (in double quotes when it
// begins or ends with blanks, or is empty).
ParsedScript ParseScript(std::string_view script);

}  // namespace minibrowser
