// Enabling or disabling a wrapped control by a condition.
#pragma once

#include "settings_ui/window_object.h"

namespace quorvex {

inline void SetEnabled(WindowObject* control, bool enabled) {
  if (control != nullptr) WinEnableWindow(control->Handle(), enabled ? TRUE : FALSE);
}

}  // namespace quorvex
