// The multi-line edit: lines of text with a limit, read-only mode, insertion, selection and the
// clipboard; MLN_CHANGE after every change.
#include <algorithm>
#include <string>
#include <utility>

#include "control_support.h"
#include "os2/pmgpi.h"
#include "window_class.h"

namespace pm {
namespace {

struct EditState : WindowExtension {
  size_t limit = 4096;
  bool changed = false;
  size_t anchor = 0;
  size_t cursor = 0;
};

bool ReadOnly(HWND hwnd) {
  return (FindWindow(hwnd)->style & MLS_READONLY) != 0;
}

void SetText(HWND hwnd, std::string text) {
  EditState& state = StateOf<EditState>(hwnd);
  if (text.size() > state.limit) {
    text.resize(state.limit);
    Notify(hwnd, MLN_OVERFLOW);
  }
  Window* window = FindWindow(hwnd);
  if (window->text == text) return;
  window->text = std::move(text);
  state.anchor = state.cursor = std::min(state.cursor, window->text.size());
  state.changed = true;
  window->invalid = true;
  Notify(hwnd, MLN_CHANGE);
}

std::pair<size_t, size_t> Selection(HWND hwnd) {
  const EditState& state = StateOf<EditState>(hwnd);
  size_t size = FindWindow(hwnd)->text.size();
  return {std::min({state.anchor, state.cursor, size}),
          std::min(std::max(state.anchor, state.cursor), size)};
}

void Replace(HWND hwnd, const std::string& insert) {
  auto [start, end] = Selection(hwnd);
  std::string text = FindWindow(hwnd)->text;
  text.replace(start, end - start, insert);
  EditState& state = StateOf<EditState>(hwnd);
  state.anchor = state.cursor = start + insert.size();
  SetText(hwnd, text);
}

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL inner = PaintField(hps, rect);
  const std::string& text = FindWindow(hwnd)->text;
  LONG top = inner.yTop;
  LONG fore = ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
  for (size_t start = 0; start <= text.size() && top > inner.yBottom; top -= 10) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RECTL area = {inner.xLeft, top - 10, inner.xRight, top};
    WinDrawText(hps, -1, line.c_str(), &area, fore, 0, DT_LEFT | DT_TOP);
    start = end + 1;
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT MultiLineEditProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  EditState& state = StateOf<EditState>(hwnd);
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      if ((params->fsStatus & WPM_TEXT) == 0) break;
      state.anchor = state.cursor = 0;
      SetText(hwnd, params->pszText != nullptr ? std::string(params->pszText, params->cchText)
                                               : std::string());
      return MRFROMLONG(TRUE);
    }
    case MLM_SETTEXTLIMIT:
      state.limit = LONGFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case MLM_QUERYTEXTLIMIT:
      return MRFROMLONG(state.limit);
    case MLM_SETREADONLY: {
      Window* window = FindWindow(hwnd);
      bool old = ReadOnly(hwnd);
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
      size_t start = std::min<size_t>(LONGFROMMP(mp1), text.size());
      text.erase(start, LONGFROMMP(mp2));
      SetText(hwnd, text);
      return MRFROMLONG(LONGFROMMP(mp2));
    }
    case MLM_SETSEL:
      state.anchor = LONGFROMMP(mp1);
      state.cursor = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    case MLM_QUERYSEL: {
      auto [start, end] = Selection(hwnd);
      ULONG which = SHORT1FROMMP(mp1);
      if (which == MLFQS_MINSEL) return MRFROMLONG(start);
      if (which == MLFQS_MAXSEL) return MRFROMLONG(end);
      return MRFROM2SHORT(start, end);
    }
    case MLM_COPY:
    case MLM_CUT: {
      auto [start, end] = Selection(hwnd);
      Clipboard() = FindWindow(hwnd)->text.substr(start, end - start);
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
      if (ReadOnly(hwnd) || (c == 0 && key != VK_NEWLINE && key != VK_BACKSPACE))
        return PassToOwner(hwnd, msg, mp1, mp2);
      if (key == VK_BACKSPACE) {
        if (state.anchor == state.cursor && state.cursor > 0) --state.anchor;
        Replace(hwnd, "");
      } else {
        Replace(hwnd, key == VK_NEWLINE ? std::string("\n") : std::string(1, c));
      }
      return MRFROMLONG(TRUE);
    }
    case WM_SETFOCUS:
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
