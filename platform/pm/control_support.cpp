/*
 * Helpers the standard controls share: they look up a control's window record to send WM_CONTROL
 * or forward messages to its owner, pick a printable character or a virtual key out of a WM_CHAR,
 * and keep one process-wide clipboard string. They also resolve colours from presentation
 * parameters, with a system colour behind them, and paint sunken fields and button faces through
 * WinDrawBorder and WinFillRect.
 */
#include "platform/pm/control_support.h"

#include "platform/os2/pmgpi.h"
#include "platform/pm/presentation_parameters.h"
#include "platform/pm/presentation_space.h"

namespace pm {

MRESULT Notify(HWND control, USHORT code) {
  const Window* window = FindWindow(control);
  // An unknown handle or a control without an owner gets 0 back and nothing is sent.
  if (window == nullptr || window->owner == NULLHANDLE) return MRFROMLONG(0);
  return WinSendMsg(window->owner, WM_CONTROL, MPFROM2SHORT(window->id, code), MPFROMHWND(control));
}

MRESULT PassToOwner(HWND control, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const Window* window = FindWindow(control);
  if (window == nullptr || window->owner == NULLHANDLE) return MRFROMLONG(FALSE);
  return WinSendMsg(window->owner, msg, mp1, mp2);
}

char CharacterOf(MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  // Only a key press with KC_CHAR set and KC_VIRTUALKEY clear yields a character.
  if ((flags & KC_KEYUP) != 0 || (flags & KC_CHAR) == 0 || (flags & KC_VIRTUALKEY) != 0) return 0;
  USHORT character = SHORT1FROMMP(mp2);
  // Control codes below 32 and anything from 256 up give 0.
  return character >= 32 && character < 256 ? char(character) : 0;
}

USHORT VirtualKeyOf(MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  if ((flags & KC_KEYUP) != 0 || (flags & KC_VIRTUALKEY) == 0) return 0;
  return SHORT2FROMMP(mp2);
}

std::string& Clipboard() {
  // Made on the first call and never deleted, so it stays usable however late in program exit it
  // is reached.
  static auto* clipboard = new std::string;
  return *clipboard;
}

LONG ForegroundOf(HWND hwnd, LONG systemColor) {
  return InheritedColor(hwnd, PP_FOREGROUNDCOLOR).value_or(LONG(*SystemColor(systemColor)));
}

LONG BackgroundOf(HWND hwnd, LONG systemColor) {
  return InheritedColor(hwnd, PP_BACKGROUNDCOLOR).value_or(LONG(*SystemColor(systemColor)));
}

RECTL PaintField(HPS hps, const RECTL& rect) {
  WinDrawBorder(hps, const_cast<PRECTL>(&rect), 1, 1, SYSCLR_BUTTONDARK, SYSCLR_ENTRYFIELD,
                DB_INTERIOR);
  // The border is one pixel wide; the returned inside leaves two columns on each side and one row
  // at top and bottom, so {0,0,100,20} gives {2,1,98,19}.
  return {rect.xLeft + 2, rect.yBottom + 1, rect.xRight - 2, rect.yTop - 1};
}

void PaintBevel(HPS hps, const RECTL& rect, bool pressed) {
  RECTL inside = rect;
  WinFillRect(hps, &inside, SYSCLR_BUTTONMIDDLE);
  // Pressing swaps the two colours, so the top and left edges turn dark and the bottom and right
  // edges light.
  LONG light = pressed ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT;
  LONG dark = pressed ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
  RECTL top = {rect.xLeft, rect.yTop - 1, rect.xRight, rect.yTop};
  RECTL left = {rect.xLeft, rect.yBottom, rect.xLeft + 1, rect.yTop};
  RECTL bottom = {rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + 1};
  RECTL right = {rect.xRight - 1, rect.yBottom, rect.xRight, rect.yTop};
  WinFillRect(hps, &top, light);
  WinFillRect(hps, &left, light);
  WinFillRect(hps, &bottom, dark);
  WinFillRect(hps, &right, dark);
}

}  // namespace pm
