// What the headless Presentation Manager offers tests beyond the PM calls: the clock, finding
// and driving controls, scripts for modal dialogs, and pictures of windows.
#pragma once

#include <string>

#include "os2def.h"
#include "pmwin.h"

#define OS2PM_EXPORT __attribute__((visibility("default")))

// --- Clock ---------------------------------------------------------------------------------------
// Moves the clock forward; every timer that expires on the way posts WM_TIMER in time order, and
// the queue's messages are dispatched after each expiry and at the end.
OS2API void Os2AdvanceClock(ULONG milliseconds);
OS2PM_EXPORT bool Os2TimerRunning(HWND hwnd, ULONG idTimer);
