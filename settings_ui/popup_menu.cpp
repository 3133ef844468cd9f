/*
 * Loads a menu resource for an owner window, pops it up at the pointer's position, and destroys
 * the menu window with the object.
 */
#include "settings_ui/popup_menu.h"

namespace quorvex {

PopupMenu::PopupMenu(HWND owner, HMODULE module, ULONG menuId)
    : owner_(owner), menu_(WinLoadMenu(owner, module, menuId)) {}

PopupMenu::~PopupMenu() {
  if (menu_ != NULLHANDLE) WinDestroyWindow(menu_);
}

bool PopupMenu::Show(ULONG flags) {
  if (menu_ == NULLHANDLE) return false;
  POINTL pointer{};
  WinQueryPointerPos(HWND_DESKTOP, &pointer);
  // WinPopupMenu takes coordinates in the owner's space, so the pointer's desktop position is
  // mapped into the owner first.
  WinMapWindowPoints(HWND_DESKTOP, owner_, &pointer, 1);
  return WinPopupMenu(owner_, owner_, menu_, pointer.x, pointer.y, 0, flags) != FALSE;
}

}  // namespace quorvex
