// Push buttons, check boxes and radio buttons.
#include <algorithm>
#include <string>

#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"
#include "platform/pm/window_class.h"

namespace pm {
namespace {

// check is 0, 1 or, for a three-state box, 2, and is painted accordingly. hilite selects the
// pressed bevel of a push button.
struct ButtonState : WindowExtension {
  USHORT check = 0;
  bool hilite = false;
};

// The style masked to its primary kind.
ULONG Kind(HWND hwnd) {
  return FindWindow(hwnd)->style & BS_PRIMARYSTYLES;
}

bool IsRadio(ULONG kind) {
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// An automatic radio button clears the others of its group (up to the next WS_GROUP).
void CheckInGroup(HWND hwnd) {
  const Window* window = FindWindow(hwnd);
  const Window* parent = FindWindow(window->parent);
  if (parent == nullptr) return;
  const auto& siblings = parent->children;
  auto self = std::find(siblings.begin(), siblings.end(), hwnd);
  auto first = self;
  while (first != siblings.begin() && (FindWindow(*first)->style & WS_GROUP) == 0) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    if (it != first && (FindWindow(*it)->style & WS_GROUP) != 0) break;
    // Only radio buttons of class "#3" are cleared, and they get no notification.
    if (*it != hwnd && FindWindow(*it)->className == "#3" && IsRadio(Kind(*it)))
      StateOf<ButtonState>(*it).check = 0;
  }
  StateOf<ButtonState>(hwnd).check = 1;
}

void Click(HWND hwnd) {
  // A disabled button ignores clicks.
  if (!WinIsWindowEnabled(hwnd)) return;
  ULONG kind = Kind(hwnd);
  ButtonState& state = StateOf<ButtonState>(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) {
    const Window* window = FindWindow(hwnd);
    // The command is posted, not sent, so the owner sees it only after Click returns and the queue
    // is dispatched.
    ULONG message = (window->style & BS_SYSCOMMAND) != 0 ? WM_SYSCOMMAND : WM_COMMAND;
    if (window->owner != NULLHANDLE)
      WinPostMsg(window->owner, message, MPFROMSHORT(window->id),
                 MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    return;
  }
  // A three-state box cycles 0, 1, 2, 0. Non-automatic kinds keep their state and only notify.
  if (kind == BS_AUTOCHECKBOX) state.check = state.check != 0 ? 0 : 1;
  if (kind == BS_AUTO3STATE) state.check = USHORT((state.check + 1) % 3);
  if (kind == BS_AUTORADIOBUTTON) CheckInGroup(hwnd);
  Notify(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const Window* window = FindWindow(hwnd);
  const ButtonState& state = StateOf<ButtonState>(hwnd);
  bool enabled = (window->style & WS_DISABLED) == 0;
  // A disabled button ignores its presentation colour and uses the disabled-menu text colour.
  LONG text = enabled ? ForegroundOf(hwnd, SYSCLR_WINDOWTEXT) : SYSCLR_MENUDISABLEDTEXT;
  ULONG kind = Kind(hwnd);
  if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) {
    PaintBevel(hps, rect, state.hilite);
    if ((window->style & BS_DEFAULT) != 0)
      WinDrawBorder(hps, &rect, 1, 1, SYSCLR_WINDOWFRAME, 0, DB_STANDARD);
    // A label that does not fit the face is left off rather than shown in pieces.
    std::string label = window->text;
    // Tildes mark mnemonics and are not drawn as characters, so they are left out of the width
    // measured.
    std::erase(label, '~');
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(hps, LONG(label.size()), label.c_str(), TXTBOX_COUNT, box);
    // A margin of 2 units must remain beside the text.
    if (box[TXTBOX_BOTTOMRIGHT].x <= rect.xRight - rect.xLeft - 2)
      WinDrawText(hps, -1, window->text.c_str(), &rect, text, 0,
                  DT_CENTER | DT_VCENTER | DT_MNEMONIC);
  } else {
    WinFillRect(hps, &rect, BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND));
    LONG middle = (rect.yTop + rect.yBottom) / 2;
    // A 10 × 10 box centred vertically at the left edge; the label starts 14 units in.
    RECTL box = {rect.xLeft, middle - 5, rect.xLeft + 10, middle + 5};
    RECTL inner = PaintField(hps, box);
    if (state.check != 0) {
      RECTL mark = {inner.xLeft + 1, inner.yBottom + 1, inner.xRight - 1, inner.yTop - 1};
      // State 1 fills in the text colour, and state 2 in the darker grey.
      WinFillRect(hps, &mark, state.check == 1 ? text : SYSCLR_BUTTONDARK);
    }
    RECTL label = {rect.xLeft + 14, rect.yBottom, rect.xRight, rect.yTop};
    WinDrawText(hps, -1, window->text.c_str(), &label, text, 0, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT ButtonProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case BM_CLICK:
      Click(hwnd);
      return MRFROMLONG(0);
    case BM_QUERYCHECK:
      return MRFROMSHORT(StateOf<ButtonState>(hwnd).check);
    case BM_SETCHECK: {
      ButtonState& state = StateOf<ButtonState>(hwnd);
      USHORT old = state.check;
      // Any value is stored without a range check and without notification. It repaints only on
      // change and returns the previous value.
      state.check = SHORT1FROMMP(mp1);
      if (state.check != old) WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMSHORT(old);
    }
    case BM_QUERYHILITE:
      return MRFROMLONG(StateOf<ButtonState>(hwnd).hilite);
    case BM_SETHILITE: {
      ButtonState& state = StateOf<ButtonState>(hwnd);
      bool old = state.hilite;
      // Unlike BM_SETCHECK, this repaints even when nothing changed.
      state.hilite = SHORT1FROMMP(mp1) != 0;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(old);
    }
    case BM_SETDEFAULT: {
      Window* window = FindWindow(hwnd);
      window->style =
          SHORT1FROMMP(mp1) != 0 ? window->style | BS_DEFAULT : window->style & ~BS_DEFAULT;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1CLICK:
      Click(hwnd);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      // Either a space character or VK_SPACE clicks; all other keys go to the owner.
      if (CharacterOf(mp1, mp2) == ' ' || VirtualKeyOf(mp1, mp2) == VK_SPACE) {
        Click(hwnd);
        return MRFROMLONG(TRUE);
      }
      return PassToOwner(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
