// The layer's window and dialog procedures (exported as ordinals 8 and 9) and the per-thread
// slot that holds the object whose window is being created.
#pragma once

#include "platform/os2/pmwin.h"

namespace quorvex {

class WindowObject;

MRESULT LayerWindowProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT LayerDialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// While alive, the first message of a window without an object binds it to this object.
class CreationSlot {
 public:
  explicit CreationSlot(WindowObject* object);
  ~CreationSlot();
  CreationSlot(const CreationSlot&) = delete;
  CreationSlot& operator=(const CreationSlot&) = delete;

 private:
  WindowObject* previous_;
};

}  // namespace quorvex
