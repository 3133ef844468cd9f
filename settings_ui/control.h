// A wrapper of a control: created by the program, or attached by id to a control of a dialog.
#pragma once

#include <string>

#include "settings_ui/window_object.h"

namespace quorvex {

class Control : public WindowObject {
 public:
  using WindowObject::WindowObject;

  // Creates the control of a system class below parentWindow (owned by it) at the attributes'
  // place and style; false when it fails.
  bool Create(HWND parentWindow, PCSZ systemClass, const char* text);
  // Takes over the control with the attributes' id in the parent's window; its place and size
  // are read from the window.
  bool Attach();

  // A notification the control's class leaves alone reaches the parent as 0x8000 + the id.
  void DefaultProcessing(MessageRecord& message) override;

 private:
  bool TakeOver(HWND window);
};

}  // namespace quorvex
