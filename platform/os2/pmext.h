// What the headless Presentation Manager offers tests beyond the PM calls: the clock, finding
// and driving controls, scripts for modal dialogs, and pictures of windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os2/os2def.h"
#include "platform/os2/pmwin.h"

// --- Clock ---------------------------------------------------------------------------------------
// Moves the clock forward; every timer that expires on the way posts WM_TIMER in time order, and
// the queue's messages are dispatched after each expiry and at the end.
OS2API void Os2AdvanceClock(ULONG milliseconds);
OS2EXT bool Os2TimerRunning(HWND hwnd, ULONG idTimer);

// --- Pictures ------------------------------------------------------------------------------------
struct OS2EXT Os2Image {
  LONG width = 0;
  LONG height = 0;
  std::vector<ULONG> pixels;  // 0xRRGGBB, top row first

  // The pixel at (x, y) in PM's orientation (y = 0 is the bottom row); 0xFFFFFFFF outside.
  ULONG At(LONG x, LONG y) const;
};

// Paints the window and every visible window below it afresh onto a picture of its size.
OS2EXT Os2Image Os2RenderWindow(HWND hwnd);
// What the screen shows now inside the window, drawings outside the paint cycle included.
OS2EXT Os2Image Os2CaptureWindow(HWND hwnd);
OS2EXT bool Os2WritePng(const Os2Image& image, const std::string& path);

// --- Driving controls
// ------------------------------------------------------------------------------ Each action is
// what a user's input would cause; the messages it posts are dispatched before it returns. The
// window with the id below hwndParent, searched through all descendants in z-order.
OS2EXT HWND Os2FindControl(HWND hwndParent, ULONG id);
// A button is clicked (BM_CLICK); another control gets WM_BUTTON1CLICK at its top left.
OS2EXT void Os2Click(HWND hwnd);
// Characters typed into the window, one WM_CHAR each.
OS2EXT void Os2Type(HWND hwnd, const std::string& text);
// List and combo boxes select the item; notebooks turn to the page at that index.
OS2EXT void Os2Select(HWND hwnd, LONG index);
OS2EXT void Os2PressEnter(HWND hwnd);
OS2EXT void Os2PressEscape(HWND hwnd);
// A virtual key (VK_*) pressed with the modifiers (KC_SHIFT, KC_CTRL, KC_ALT) held.
OS2EXT void Os2PressKey(HWND hwnd, ULONG virtualKey, ULONG modifiers = 0);
// The user drags the frame's border to this size: the frame's WM_QUERYTRACKINFO limits it, then
// it is sized (WM_ADJUSTWINDOWPOS, WM_SIZE).
OS2EXT void Os2ResizeFrame(HWND hwndFrame, LONG cx, LONG cy);
// The user asks for the context menu with the pointer at (x, y) in the window.
OS2EXT void Os2ContextMenu(HWND hwnd, LONG x, LONG y);
// Chooses an item of an open popup menu.
OS2EXT void Os2ChooseMenuItem(HWND hwndMenu, ULONG id);
// Dispatches every posted message; returns how many there were.
OS2EXT int Os2DispatchPending();

// --- Scripts for modal dialogs
// --------------------------------------------------------------------- A step acts on the
// innermost modal dialog when its loop has nothing else to do. When the steps run out, the dialog
// is cancelled, so a test never waits.
struct OS2EXT Os2DialogStep {
  std::string description;
  std::function<void(HWND hwndDialog)> action;

  static Os2DialogStep Click(ULONG id);
  static Os2DialogStep Type(ULONG id, std::string text);
  static Os2DialogStep SetText(ULONG id, std::string text);
  static Os2DialogStep Select(ULONG id, LONG index);
  static Os2DialogStep Enter();
  static Os2DialogStep Escape();
  static Os2DialogStep AnswerNextBox(ULONG mbid);
  static Os2DialogStep Do(std::string description, std::function<void(HWND hwndDialog)> action);
};
// Replaces the script; the steps are consumed in order, by nested dialogs too.
OS2EXT void Os2SetDialogScript(std::vector<Os2DialogStep> steps);
// Descriptions of the steps not yet played.
OS2EXT std::vector<std::string> Os2RemainingSteps();
// The innermost dialog running modally, or NULLHANDLE.
OS2EXT HWND Os2ActiveDialog();
