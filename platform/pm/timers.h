// Timers run on the platform's clock, which only moves when a test (or the automation API)
// advances it; expired timers post WM_TIMER as PM does.
#pragma once

#include "platform/os2/pmwin.h"

namespace pm {

void StopTimers(HWND destroyed);
// Milliseconds since the process started, by the platform's clock.
ULONG Now();

}  // namespace pm
