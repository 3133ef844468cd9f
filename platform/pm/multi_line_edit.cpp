// The multi-line edit: lines of text with a limit, read-only mode, insertion, selection and the
// clipboard; MLN_CHANGE after every change. Scroll bars where MLS_VSCROLL / MLS_HSCROLL ask for
// them; the cursor is kept in view, so text added at the end shows its last line.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"
#include "platform/pm/font.h"
#include "platform/pm/presentation_parameters.h"
#include "platform/pm/scroll_bar.h"
#include "platform/pm/window_class.h"

namespace pm {
namespace {

// anchor and cursor are byte offsets into the window text, in either order; the selection lies
// between them. changed is set by every SetText that alters the text and cleared only through
// MLM_SETCHANGED.
struct EditState : WindowExtension {
  size_t limit = 4096;
  bool changed = false;
  size_t anchor = 0;
  size_t cursor = 0;
  LONG firstLine = 0;    // the line shown at the top
  LONG firstColumn = 0;  // characters scrolled out at the left
};

struct Geometry {
  ScrollLayout layout;
  ScrollAxis lines;
  ScrollAxis columns;
  LONG lineHeight = 10;
};

// Where the line starting at or before the offset begins, and its number.
std::pair<size_t, LONG> LineAt(const std::string& text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t start = text.rfind('\n', offset == 0 ? std::string::npos : offset - 1);
  start = offset == 0 || start == std::string::npos ? 0 : start + 1;
  return {start, LONG(std::count(text.begin(), text.begin() + long(start), '\n'))};
}

size_t StartOfLine(const std::string& text, LONG line) {
  size_t start = 0;
  for (LONG i = 0; i < line; ++i) {
    size_t end = text.find('\n', start);
    // A line past the last one yields the start of the last line.
    if (end == std::string::npos) return start;
    start = end + 1;
  }
  return start;
}

Geometry GeometryOf(HWND hwnd) {
  const Window* window = FindWindow(hwnd);
  const EditState& state = StateOf<EditState>(hwnd);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  // Two units are left for the border at each side and one at top and bottom.
  RECTL inner = {rect.xLeft + 2, rect.yBottom + 1, rect.xRight - 2, rect.yTop - 1};
  Font font = FontFromName(InheritedFont(hwnd).value_or(""));
  Geometry geometry{LayOutScrollBars(inner, (window->style & MLS_VSCROLL) != 0,
                                     (window->style & MLS_HSCROLL) != 0),
                    {},
                    {},
                    font.Height()};
  const RECTL& content = geometry.layout.content;
  const std::string& text = window->text;
  size_t longest = 0;
  // Lengths are in bytes, and any trailing '\r' counts.
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    longest = std::max(longest, (end == std::string::npos ? text.size() : end) - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Empty text still has one line, and at least one line counts as visible however small the
  // window is.
  geometry.lines = {state.firstLine,
                    std::max<LONG>(1, (content.yTop - content.yBottom) / font.Height()),
                    LONG(std::count(text.begin(), text.end(), '\n')) + 1, 1};
  // One column more than the longest line, for the cursor behind its end; without its bar the
  // edit does not scroll sideways.
  geometry.columns = {state.firstColumn,
                      std::max<LONG>(1, (content.xRight - content.xLeft) / font.CharWidth()),
                      geometry.layout.horizontal ? LONG(longest) + 1 : 0, 1};
  return geometry;
}

// Keeps the part shown within the text, and the cursor in it when asked.
void Settle(HWND hwnd, bool showCursor) {
  EditState& state = StateOf<EditState>(hwnd);
  Geometry geometry = GeometryOf(hwnd);
  if (showCursor) {
    const std::string& text = FindWindow(hwnd)->text;
    auto [start, line] = LineAt(text, state.cursor);
    state.firstLine = FirstShowing(geometry.lines, line, 1);
    // A cursor that is in view from the line's start shows the line from its start, so that
    // lines added after a long one are read from their beginning.
    LONG column = LONG(std::min(state.cursor, text.size()) - start);
    // With 40 visible columns, a cursor at column 10 shows the line from column 0; at column 50,
    // FirstShowing picks the first column so that the cursor is in view.
    state.firstColumn =
        column < geometry.columns.visible ? 0 : FirstShowing(geometry.columns, column, 1);
  } else {
    // Clamping to each axis's last first position keeps the view inside the text after it shrinks
    // or the window is resized.
    state.firstLine = std::clamp<LONG>(state.firstLine, 0, geometry.lines.Last());
    state.firstColumn = std::clamp<LONG>(state.firstColumn, 0, geometry.columns.Last());
  }
  // Only invalidates; the redraw arrives later as a WM_PAINT from the queue.
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void Scroll(HWND hwnd, bool vertical, USHORT command, LONG position) {
  EditState& state = StateOf<EditState>(hwnd);
  Geometry geometry = GeometryOf(hwnd);
  if (vertical) {
    state.firstLine = ScrolledFirst(geometry.lines, command, position);
  } else {
    state.firstColumn = ScrolledFirst(geometry.columns, command, position);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// A click on a scroll bar scrolls; true when it was on one.
bool ClickOnScrollBar(HWND hwnd, POINTL point) {
  Geometry geometry = GeometryOf(hwnd);
  std::optional<ScrollClick> click =
      ScrollClickAt(geometry.layout, geometry.lines, geometry.columns, point);
  // A click that counts as on a bar but has command 0 is consumed without scrolling.
  if (click && click->command != 0) Scroll(hwnd, click->vertical, click->command, 0);
  return click.has_value();
}

bool ReadOnly(HWND hwnd) {
  return (FindWindow(hwnd)->style & MLS_READONLY) != 0;
}

void SetText(HWND hwnd, std::string text) {
  EditState& state = StateOf<EditState>(hwnd);
  // Example: with limit 4, "hello" is stored as "hell". MLN_OVERFLOW is sent before the equality
  // check, so it fires even when the cut text equals the current text.
  if (text.size() > state.limit) {
    text.resize(state.limit);
    Notify(hwnd, MLN_OVERFLOW);
  }
  Window* window = FindWindow(hwnd);
  // Unchanged text sends no MLN_CHANGE, leaves changed as it is and keeps the cursor.
  if (window->text == text) return;
  window->text = std::move(text);
  // The selection collapses at the cursor, clamped to the new length.
  state.anchor = state.cursor = std::min(state.cursor, window->text.size());
  state.changed = true;
  window->invalid = true;
  Notify(hwnd, MLN_CHANGE);
}

std::pair<size_t, size_t> Selection(HWND hwnd) {
  const EditState& state = StateOf<EditState>(hwnd);
  size_t size = FindWindow(hwnd)->text.size();
  // Example: anchor 7, cursor 3 and text size 5 give {3, 5}.
  return {std::min({state.anchor, state.cursor, size}),
          std::min(std::max(state.anchor, state.cursor), size)};
}

void Replace(HWND hwnd, const std::string& insert) {
  auto [start, end] = Selection(hwnd);
  std::string text = FindWindow(hwnd)->text;
  text.replace(start, end - start, insert);
  EditState& state = StateOf<EditState>(hwnd);
  // The cursor is set before SetText, which clamps it; if the limit cut the insertion, the cursor
  // ends at the text's end.
  state.anchor = state.cursor = start + insert.size();
  SetText(hwnd, text);
  Settle(hwnd, true);
}

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  PaintField(hps, rect);
  const EditState& state = StateOf<EditState>(hwnd);
  Geometry geometry = GeometryOf(hwnd);
  const RECTL& content = geometry.layout.content;
  const std::string& text = FindWindow(hwnd)->text;
  LONG top = content.yTop;
  LONG fore = ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
  // Allowing start == size draws the empty line after a trailing newline; the loop stops before a
  // line would reach below the content area.
  for (size_t start = StartOfLine(text, state.firstLine);
       start <= text.size() && top - geometry.lineHeight >= content.yBottom;
       top -= geometry.lineHeight) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // A CRLF ending draws without its '\r'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Horizontal scrolling drops the first firstColumn bytes of every line.
    line.erase(0, std::min(line.size(), size_t(state.firstColumn)));
    RECTL area = {content.xLeft, top - geometry.lineHeight, content.xRight, top};
    WinDrawText(hps, -1, line.c_str(), &area, fore, 0, DT_LEFT | DT_TOP);
    start = end + 1;
  }
  if (geometry.layout.vertical)
    PaintScrollBar(hps, *geometry.layout.vertical, true, geometry.lines);
  if (geometry.layout.horizontal)
    PaintScrollBar(hps, *geometry.layout.horizontal, false, geometry.columns);
  WinEndPaint(hps);
}

}  // namespace

MRESULT MultiLineEditProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  EditState& state = StateOf<EditState>(hwnd);
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      if ((params->fsStatus & WPM_TEXT) == 0) break;
      // The cursor is reset before SetText, so the new text is shown from its start.
      state.anchor = state.cursor = 0;
      // Exactly cchText bytes are taken from pszText.
      SetText(hwnd, params->pszText != nullptr ? std::string(params->pszText, params->cchText)
                                               : std::string());
      Settle(hwnd, true);
      return MRFROMLONG(TRUE);
    }
    case MLM_SETTEXTLIMIT:
      // The current text is not cut; the new limit applies from the next SetText.
      state.limit = LONGFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case MLM_QUERYTEXTLIMIT:
      return MRFROMLONG(state.limit);
    case MLM_SETREADONLY: {
      Window* window = FindWindow(hwnd);
      bool old = ReadOnly(hwnd);
      // Returns the previous read-only state.
      window->style =
          SHORT1FROMMP(mp1) != 0 ? window->style | MLS_READONLY : window->style & ~MLS_READONLY;
      return MRFROMLONG(old);
    }
    case MLM_QUERYREADONLY:
      return MRFROMLONG(ReadOnly(hwnd));
    case MLM_QUERYCHANGED:
      return MRFROMLONG(state.changed);
    case MLM_SETCHANGED: {
      bool old = state.changed;
      state.changed = SHORT1FROMMP(mp1) != 0;
      return MRFROMLONG(old);
    }
    case MLM_QUERYTEXTLENGTH:
      return MRFROMLONG(FindWindow(hwnd)->text.size());
    case MLM_QUERYLINECOUNT: {
      const std::string& text = FindWindow(hwnd)->text;
      return MRFROMLONG(std::count(text.begin(), text.end(), '\n') + 1);
    }
    case MLM_INSERT: {
      auto* text = static_cast<PCSZ>(PVOIDFROMMP(mp1));
      Replace(hwnd, text != nullptr ? text : "");
      return MRFROMLONG(TRUE);
    }
    case MLM_DELETE: {
      std::string text = FindWindow(hwnd)->text;
      // The start is clamped to the text; std::string::erase limits the count to the bytes that
      // remain.
      size_t start = std::min<size_t>(LONGFROMMP(mp1), text.size());
      text.erase(start, LONGFROMMP(mp2));
      SetText(hwnd, text);
      Settle(hwnd, false);
      // The count asked for is returned, not the count actually erased.
      return MRFROMLONG(LONGFROMMP(mp2));
    }
    case MLM_SETSEL:
      // Offsets are stored unclamped; Selection and LineAt clamp them to the text's size.
      state.anchor = LONGFROMMP(mp1);
      state.cursor = LONGFROMMP(mp2);
      Settle(hwnd, true);
      return MRFROMLONG(TRUE);
    case MLM_QUERYFIRSTCHAR:
      return MRFROMLONG(StartOfLine(FindWindow(hwnd)->text, state.firstLine));
    case MLM_SETFIRSTCHAR:
      // The offset selects the line that holds it, so the view starts at that line's beginning.
      state.firstLine = LineAt(FindWindow(hwnd)->text, size_t(LONGFROMMP(mp1))).second;
      Settle(hwnd, false);
      return MRFROMLONG(TRUE);
    case WM_VSCROLL:
    case WM_HSCROLL:
      // mp2 carries the position as a signed low word and the command as the high word.
      Scroll(hwnd, msg == WM_VSCROLL, SHORT2FROMMP(mp2), SHORT(SHORT1FROMMP(mp2)));
      return MRFROMLONG(0);
    case WM_BUTTON1CLICK: {
      POINTL point{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
      if (ClickOnScrollBar(hwnd, point)) return MRFROMLONG(TRUE);
      break;
    }
    case WM_SIZE:
      // After settling, WM_SIZE still falls through to default processing.
      Settle(hwnd, false);
      break;
    case MLM_QUERYSEL: {
      auto [start, end] = Selection(hwnd);
      ULONG which = SHORT1FROMMP(mp1);
      if (which == MLFQS_MINSEL) return MRFROMLONG(start);
      if (which == MLFQS_MAXSEL) return MRFROMLONG(end);
      // Any other request gets start in the low word and end in the high word.
      return MRFROM2SHORT(start, end);
    }
    case MLM_COPY:
    case MLM_CUT: {
      auto [start, end] = Selection(hwnd);
      Clipboard() = FindWindow(hwnd)->text.substr(start, end - start);
      // In read-only mode, cut still copies and returns the length but leaves the text alone.
      if (msg == MLM_CUT && !ReadOnly(hwnd)) Replace(hwnd, "");
      return MRFROMLONG(end - start);
    }
    case MLM_CLEAR:
      if (!ReadOnly(hwnd)) Replace(hwnd, "");
      return MRFROMLONG(TRUE);
    case MLM_PASTE:
      if (!ReadOnly(hwnd)) Replace(hwnd, Clipboard());
      return MRFROMLONG(TRUE);
    case WM_CHAR: {
      char c = CharacterOf(mp1, mp2);
      USHORT key = VirtualKeyOf(mp1, mp2);
      // Read-only edits and keys with no character, apart from newline and backspace, go to the
      // owner.
      if (ReadOnly(hwnd) || (c == 0 && key != VK_NEWLINE && key != VK_BACKSPACE))
        return PassToOwner(hwnd, msg, mp1, mp2);
      if (key == VK_BACKSPACE) {
        // With no selection, backspace widens it one byte to the left so that Replace deletes that
        // byte. At offset 0 nothing is deleted, and SetText sees identical text.
        if (state.anchor == state.cursor && state.cursor > 0) --state.anchor;
        Replace(hwnd, "");
      } else {
        Replace(hwnd, key == VK_NEWLINE ? std::string("\n") : std::string(1, c));
      }
      return MRFROMLONG(TRUE);
    }
    case WM_SETFOCUS:
      // A nonzero low word of mp2 means the edit is gaining focus.
      Notify(hwnd, SHORT1FROMMP(mp2) != 0 ? MLN_SETFOCUS : MLN_KILLFOCUS);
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
