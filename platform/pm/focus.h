// The input focus: one window of the process at a time.
#pragma once

#include "platform/os2/pmwin.h"

namespace pm {

// A window that is being destroyed gives the focus to its parent when it or a child had it.
void LoseFocus(HWND destroyed);

}  // namespace pm
