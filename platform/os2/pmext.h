// What the headless Presentation Manager offers tests beyond the PM calls: the clock, finding
// and driving controls, scripts for modal dialogs, and pictures of windows.
#pragma once

#include <string>
#include <vector>

#include "os2def.h"
#include "pmwin.h"

#define OS2PM_EXPORT __attribute__((visibility("default")))

// --- Clock ---------------------------------------------------------------------------------------
// Moves the clock forward; every timer that expires on the way posts WM_TIMER in time order, and
// the queue's messages are dispatched after each expiry and at the end.
OS2API void Os2AdvanceClock(ULONG milliseconds);
OS2PM_EXPORT bool Os2TimerRunning(HWND hwnd, ULONG idTimer);

// --- Pictures ------------------------------------------------------------------------------------
struct OS2PM_EXPORT Os2Image {
  LONG width = 0;
  LONG height = 0;
  std::vector<ULONG> pixels;  // 0xRRGGBB, top row first

  // The pixel at (x, y) in PM's orientation (y = 0 is the bottom row); 0xFFFFFFFF outside.
  ULONG At(LONG x, LONG y) const;
};

// Paints the window and every visible window below it afresh onto a picture of its size.
OS2PM_EXPORT Os2Image Os2RenderWindow(HWND hwnd);
// What the screen shows now inside the window, drawings outside the paint cycle included.
OS2PM_EXPORT Os2Image Os2CaptureWindow(HWND hwnd);
OS2PM_EXPORT bool Os2WritePng(const Os2Image& image, const std::string& path);
