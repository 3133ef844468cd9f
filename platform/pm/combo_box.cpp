// The combo box: an entry text and a list. Choosing an item puts its text in the entry
// (CBN_LBSELECT, then CBN_EFCHANGE); a drop-down list takes no typing.
#include <algorithm>
#include <string>

#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"
#include "platform/pm/list_model.h"
#include "platform/pm/window_class.h"

namespace pm {
namespace {

struct ComboState : ListModel {
  size_t limit = 32;
  bool showing = false;
};

// CBN_EFCHANGE follows when the text differs, or always when a choice in the list set it, so
// that an owner which follows the entry learns of a choice between items that read the same.
void SetText(HWND hwnd, std::string text, bool chosen = false) {
  ComboState& state = StateOf<ComboState>(hwnd);
  if (text.size() > state.limit) text.resize(state.limit);
  Window* window = FindWindow(hwnd);
  if (window->text == text && !chosen) return;
  window->text = text;
  window->invalid = true;
  Notify(hwnd, CBN_EFCHANGE);
}

void Selected(HWND hwnd) {
  ComboState& state = StateOf<ComboState>(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  std::string text = state.selection != LIT_NONE ? state.items[size_t(state.selection)].text : "";
  Notify(hwnd, CBN_LBSELECT);
  SetText(hwnd, text, true);
}

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // The entry line at the top; the list below it stays folded, so the controls it would cover
  // when dropped show through.
  LONG height = std::min<LONG>(rect.yTop - rect.yBottom, 14);
  RECTL line = {rect.xLeft, rect.yTop - height, rect.xRight, rect.yTop};
  WinFillRect(hps, &line, BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND));
  RECTL field = {rect.xLeft, rect.yTop - height, rect.xRight - height, rect.yTop};
  RECTL inner = PaintField(hps, field);
  const Window* window = FindWindow(hwnd);
  LONG fore = (window->style & WS_DISABLED) != 0 ? SYSCLR_MENUDISABLEDTEXT
                                                 : ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
  WinDrawText(hps, -1, window->text.c_str(), &inner, fore, 0, DT_LEFT | DT_VCENTER);
  RECTL button = {rect.xRight - height, rect.yTop - height, rect.xRight, rect.yTop};
  PaintBevel(hps, button, false);
  WinDrawText(hps, -1, "v", &button, SYSCLR_WINDOWTEXT, 0, DT_CENTER | DT_VCENTER);
  WinEndPaint(hps);
}

MRESULT Key(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ComboState& state = StateOf<ComboState>(hwnd);
  USHORT key = VirtualKeyOf(mp1, mp2);
  LONG count = LONG(state.items.size());
  if ((key == VK_DOWN || key == VK_UP) && count > 0) {
    LONG next = std::clamp<LONG>(state.selection + (key == VK_DOWN ? 1 : -1), 0, count - 1);
    WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(next), MPFROMSHORT(TRUE));
    return MRFROMLONG(TRUE);
  }
  bool typing = (FindWindow(hwnd)->style & CBS_DROPDOWNLIST) == 0;
  if (char c = CharacterOf(mp1, mp2); c != 0 && typing) {
    SetText(hwnd, FindWindow(hwnd)->text + c);
    return MRFROMLONG(TRUE);
  }
  if (key == VK_BACKSPACE && typing) {
    std::string text = FindWindow(hwnd)->text;
    if (!text.empty()) text.pop_back();
    SetText(hwnd, text);
    return MRFROMLONG(TRUE);
  }
  if (key == VK_ENTER || key == VK_NEWLINE) Notify(hwnd, CBN_ENTER);
  return PassToOwner(hwnd, msg, mp1, mp2);
}

}  // namespace

MRESULT ComboBoxProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ComboState& state = StateOf<ComboState>(hwnd);
  if (std::optional<MRESULT> answered =
          ListMessage(state, msg, mp1, mp2, [hwnd] { Selected(hwnd); })) {
    // A drop-down list shows its selection only: when the selected item goes, so does its text.
    bool deleting = msg == LM_DELETEITEM || msg == LM_DELETEALL;
    if (deleting && state.selection == LIT_NONE &&
        (FindWindow(hwnd)->style & CBS_DROPDOWNLIST) != 0)
      SetText(hwnd, "");
    return *answered;
  }
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      if ((params->fsStatus & WPM_TEXT) == 0) break;
      SetText(hwnd, params->pszText != nullptr ? std::string(params->pszText, params->cchText)
                                               : std::string());
      return MRFROMLONG(TRUE);
    }
    case EM_SETTEXTLIMIT:
      state.limit = SHORT1FROMMP(mp1);
      return MRFROMLONG(TRUE);
    case CBM_SHOWLIST:
      state.showing = SHORT1FROMMP(mp1) != 0;
      if (state.showing) Notify(hwnd, CBN_SHOWLIST);
      return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING:
      return MRFROMLONG(state.showing);
    case CBM_HILITE:
      return MRFROMLONG(FALSE);
    case WM_CHAR:
      return Key(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
