// Accelerator translation of keyboard messages on their way out of the queue.
#pragma once

#include "platform/os2/pmwin.h"

namespace pm {

// Turns a WM_CHAR that matches the active accelerator table into its WM_COMMAND; other
// messages are left as they are.
void TranslateAccelerators(QMSG& message);

}  // namespace pm
