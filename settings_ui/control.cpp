/*
 * Wraps a control window, either created here or found by id in the parent's window, and
 * subclasses it with the layer window procedure; either way it ends with SetUp.
 */
#include "settings_ui/control.h"

#include "settings_ui/window_procedures.h"

namespace quorvex {

bool Control::Create(HWND parentWindow, PCSZ systemClass, const char* text) {
  HWND window = WinCreateWindow(parentWindow, systemClass, text, attributes_.style, attributes_.x,
                                attributes_.y, attributes_.width, attributes_.height, parentWindow,
                                HWND_TOP, attributes_.id, nullptr, nullptr);
  // A window that was created but could not be subclassed is destroyed, so no unwrapped control
  // remains.
  if (!TakeOver(window)) {
    if (window != NULLHANDLE) WinDestroyWindow(window);
    return false;
  }
  OwnWindow();
  SetUp();
  return true;
}

bool Control::Attach() {
  if (Parent() == nullptr) return false;
  HWND window = WinWindowFromID(Parent()->Handle(), attributes_.id);
  SWP place{};
  // Attach copies the found window's position and size into the attributes, and unlike Create it
  // does not call OwnWindow.
  if (window == NULLHANDLE || !WinQueryWindowPos(window, &place) || !TakeOver(window)) return false;
  attributes_.x = place.x;
  attributes_.y = place.y;
  attributes_.width = place.cx;
  attributes_.height = place.cy;
  SetUp();
  return true;
}

void Control::DefaultProcessing(MessageRecord& message) {
  // A WM_CONTROL whose window is the parent's handle goes to the parent's handler for this
  // control's child key instead of the system default.
  if (message.msg == WM_CONTROL && Parent() != nullptr && message.window == Parent()->Handle()) {
    Parent()->Dispatch(ChildKey(Attr().id), message);
    return;
  }
  WindowObject::DefaultProcessing(message);
}

bool Control::TakeOver(HWND window) {
  return window != NULLHANDLE && Subclass(window, LayerWindowProcedure);
}

}  // namespace quorvex
