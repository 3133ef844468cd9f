// The entry field: one line of text with a limit, typing, selection and the clipboard.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"
#include "platform/pm/window_class.h"

namespace pm {
namespace {

// Per-window state reached through StateOf. The selection is a pair of character offsets that may
// be out of order or past the text, because EM_SETSEL stores them unchecked and every reader
// clamps them.
struct EntryState : WindowExtension {
  size_t limit = 32;
  // Set by every change of the text and cleared only when EM_QUERYCHANGED reads it.
  bool changed = false;
  size_t selectionStart = 0;
  size_t selectionEnd = 0;
};

bool ReadOnly(HWND hwnd) {
  return (FindWindow(hwnd)->style & ES_READONLY) != 0;
}

// Replaces the text; EN_CHANGE follows when it differs, EN_OVERFLOW when the limit cut it.
void SetText(HWND hwnd, std::string text) {
  // The limit cuts the text before the comparison. Text that only grows past the limit, and
  // matches the old text once cut, sends EN_OVERFLOW but no EN_CHANGE. In every case the selection
  // collapses to a cursor after the last character.
  EntryState& state = StateOf<EntryState>(hwnd);
  bool overflow = text.size() > state.limit;
  if (overflow) text.resize(state.limit);
  Window* window = FindWindow(hwnd);
  bool differs = window->text != text;
  window->text = text;
  state.selectionStart = state.selectionEnd = text.size();
  window->invalid = true;
  if (overflow) Notify(hwnd, EN_OVERFLOW);
  if (differs) {
    state.changed = true;
    Notify(hwnd, EN_CHANGE);
  }
}

// Both offsets are clamped to the text, and an end before the start is raised to the start. On
// "abcdef", a selection of (5, 2) becomes start 5 and end 5, which gives an empty string instead
// of a negative length.
std::string Selected(HWND hwnd) {
  const EntryState& state = StateOf<EntryState>(hwnd);
  const std::string& text = FindWindow(hwnd)->text;
  size_t start = std::min(state.selectionStart, text.size());
  size_t end = std::min(std::max(state.selectionEnd, start), text.size());
  return text.substr(start, end - start);
}

// Replaces the selection (or inserts at the cursor).
void ReplaceSelection(HWND hwnd, const std::string& insert) {
  const EntryState& state = StateOf<EntryState>(hwnd);
  // Works on a copy and hands the result to SetText, so the limit, the notifications and the
  // cursor all come from there. A paste longer than the room left is cut and sends EN_OVERFLOW.
  std::string text = FindWindow(hwnd)->text;
  size_t start = std::min(state.selectionStart, text.size());
  size_t end = std::min(std::max(state.selectionEnd, start), text.size());
  text.replace(start, end - start, insert);
  SetText(hwnd, text);
}

MRESULT Key(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // A character key types. A read-only field still swallows it, so the key does not reach the
  // owner.
  if (char c = CharacterOf(mp1, mp2); c != 0) {
    if (ReadOnly(hwnd)) return MRFROMLONG(TRUE);
    // Room is counted with the selection already removed. With limit 32 and 32 characters, typing
    // over a one-character selection passes (31 < 32), but typing with nothing selected sends
    // EN_OVERFLOW.
    if (FindWindow(hwnd)->text.size() - Selected(hwnd).size() >= StateOf<EntryState>(hwnd).limit) {
      Notify(hwnd, EN_OVERFLOW);
      return MRFROMLONG(TRUE);
    }
    ReplaceSelection(hwnd, std::string(1, c));
    return MRFROMLONG(TRUE);
  }
  USHORT key = VirtualKeyOf(mp1, mp2);
  if ((key == VK_BACKSPACE || key == VK_DELETE) && !ReadOnly(hwnd)) {
    EntryState& state = StateOf<EntryState>(hwnd);
    // An empty selection is widened by one character in the key's direction, then deleted.
    // Backspace at offset 0 leaves it empty. Delete at the end pushes the end past the text, where
    // ReplaceSelection clamps it back. In both cases nothing is replaced, and SetText sees no
    // difference and sends no EN_CHANGE.
    if (state.selectionStart == state.selectionEnd && state.selectionStart > 0 &&
        key == VK_BACKSPACE)
      --state.selectionStart;
    if (state.selectionStart == state.selectionEnd && key == VK_DELETE) ++state.selectionEnd;
    ReplaceSelection(hwnd, "");
    return MRFROMLONG(TRUE);
  }
  if (key == VK_HOME || key == VK_END) {
    EntryState& state = StateOf<EntryState>(hwnd);
    // Home and End only move the cursor; they neither mark the window invalid nor notify.
    state.selectionStart = state.selectionEnd = key == VK_HOME ? 0 : FindWindow(hwnd)->text.size();
    return MRFROMLONG(TRUE);
  }
  // Every other virtual key, the arrows among them, goes to the owner.
  return PassToOwner(hwnd, msg, mp1, mp2);
}

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(hps, &rect, BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND));
  RECTL inner = PaintField(hps, rect);
  const Window* window = FindWindow(hwnd);
  // ES_UNREADABLE shows one '*' for each character, so the length stays visible but the text does
  // not.
  std::string shown =
      (window->style & ES_UNREADABLE) != 0 ? std::string(window->text.size(), '*') : window->text;
  // A disabled field ignores its own foreground presentation colour.
  LONG fore = (window->style & WS_DISABLED) != 0 ? SYSCLR_MENUDISABLEDTEXT
                                                 : ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
  WinDrawText(hps, -1, shown.c_str(), &inner, fore, 0, DT_LEFT | DT_VCENTER);
  WinEndPaint(hps);
}

}  // namespace

MRESULT EntryFieldProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      // Only a text change is handled here; updates of other window parameters fall through to
      // WinDefWindowProc.
      if ((params->fsStatus & WPM_TEXT) == 0) break;
      // The text is taken by the given count, not up to a terminator. A null pointer clears the
      // field.
      SetText(hwnd, params->pszText != nullptr ? std::string(params->pszText, params->cchText)
                                               : std::string());
      return MRFROMLONG(TRUE);
    }
    case EM_SETTEXTLIMIT:
      // A new limit does not shorten the text already in the field. It applies to later typing,
      // pasting and SetText.
      StateOf<EntryState>(hwnd).limit = SHORT1FROMMP(mp1);
      return MRFROMLONG(TRUE);
    case EM_QUERYCHANGED: {
      EntryState& state = StateOf<EntryState>(hwnd);
      // Reports whether the text changed since the last query and resets the flag. After one edit,
      // two queries in a row give TRUE and then FALSE.
      return MRFROMLONG(std::exchange(state.changed, false));
    }
    case EM_SETSEL: {
      EntryState& state = StateOf<EntryState>(hwnd);
      // Start comes from the low short and end from the high short of mp1, both kept without
      // clamping.
      state.selectionStart = SHORT1FROMMP(mp1);
      state.selectionEnd = SHORT2FROMMP(mp1);
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYSEL: {
      const EntryState& state = StateOf<EntryState>(hwnd);
      return MRFROM2SHORT(state.selectionStart, state.selectionEnd);
    }
    case EM_SETREADONLY: {
      Window* window = FindWindow(hwnd);
      bool old = (window->style & ES_READONLY) != 0;
      window->style =
          SHORT1FROMMP(mp1) != 0 ? window->style | ES_READONLY : window->style & ~ES_READONLY;
      // Answers with the read-only state from before the change.
      return MRFROMLONG(old);
    }
    case EM_QUERYREADONLY:
      return MRFROMLONG(ReadOnly(hwnd));
    case EM_COPY:
      // Copying works in read-only fields too. In such a field, EM_CUT below copies but leaves the
      // text.
      Clipboard() = Selected(hwnd);
      return MRFROMLONG(TRUE);
    case EM_CUT:
      Clipboard() = Selected(hwnd);
      if (!ReadOnly(hwnd)) ReplaceSelection(hwnd, "");
      return MRFROMLONG(TRUE);
    case EM_CLEAR:
      if (!ReadOnly(hwnd)) ReplaceSelection(hwnd, "");
      return MRFROMLONG(TRUE);
    case EM_PASTE:
      if (!ReadOnly(hwnd)) ReplaceSelection(hwnd, Clipboard());
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      return Key(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      // The low short of mp2 is nonzero when the field gains the focus; the owner hears of either
      // case.
      Notify(hwnd, SHORT1FROMMP(mp2) != 0 ? EN_SETFOCUS : EN_KILLFOCUS);
      return MRFROMLONG(0);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
