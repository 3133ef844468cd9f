// A menu resource shown as a popup menu at the pointer; the object owns the menu window.
#pragma once

#include "platform/os2/pmwin.h"

namespace quorvex {

class PopupMenu {
 public:
  PopupMenu(HWND owner, HMODULE module, ULONG menuId);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  HWND Handle() const { return menu_; }
  // Shows the menu at the pointer's position in the owner, no item preselected.
  bool Show(ULONG flags);

 private:
  HWND owner_;
  HWND menu_;
};

}  // namespace quorvex
