#include "settings_ui/window_procedures.h"

#include "settings_ui/message_record.h"
#include "settings_ui/window_object.h"

namespace quorvex {
namespace {

// In the static TLS block, as the other per-thread words of the layer (plugin_window.cpp).
[[gnu::tls_model("initial-exec")]] thread_local WindowObject* objectBeingCreated = nullptr;

// The window's object; a window being created finds it in the slot and is bound then.
WindowObject* ObjectOf(HWND hwnd) {
  WindowObject* object = WindowObject::FromWindow(hwnd);
  if (object == nullptr && objectBeingCreated != nullptr) {
    object = objectBeingCreated;
    objectBeingCreated = nullptr;
    object->Bind(hwnd);
  }
  return object;
}

MRESULT Deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, PFNWP systemDefault) {
  WindowObject* object = ObjectOf(hwnd);
  if (object == nullptr) return systemDefault(hwnd, msg, mp1, mp2);
  // Nothing thrown inside a handler may leave the module through the platform's dispatch.
  try {
    MessageRecord message{hwnd, msg, mp1, mp2};
    object->Receive(message);
    return message.result;
  } catch (...) {
    return systemDefault(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT LayerWindowProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return Deliver(hwnd, msg, mp1, mp2, WinDefWindowProc);
}

MRESULT LayerDialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return Deliver(hwnd, msg, mp1, mp2, WinDefDlgProc);
}

CreationSlot::CreationSlot(WindowObject* object) : previous_(objectBeingCreated) {
  objectBeingCreated = object;
}

CreationSlot::~CreationSlot() {
  objectBeingCreated = previous_;
}

}  // namespace quorvex
