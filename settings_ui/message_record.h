// One message as the layer's procedures hand it to a window object, with the result to return.
#pragma once

#include "platform/os2/pmwin.h"

namespace quorvex {

struct MessageRecord {
  HWND window;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  MRESULT result = nullptr;
};

// The key space of the handler tables beside the PM message numbers (below 0x8000).
constexpr ULONG ChildKey(ULONG id) {  // a notification from the child with this id, to its parent
  return 0x8000 + id;
}
constexpr ULONG NotificationKey(ULONG code) {  // a notification to the control's own object
  return 0x9000 + code;
}
constexpr ULONG CommandKey(ULONG id) {  // a menu or accelerator command
  return 0xA000 + id;
}

}  // namespace quorvex
