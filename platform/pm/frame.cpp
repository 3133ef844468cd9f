/*
 * Runs frame windows. WM_CREATE stores a FrameState with the FRAMECDATA creation flags as the
 * window's extension, and painting reads the flags back through FrameOf. PaintFrame draws the
 * background, the border and a centred title from those flags. FrameTrackInfo answers
 * WM_QUERYTRACKINFO from the window's rectangle and the screen size. ModalDialogs is one
 * process-wide list.
 */
#include "platform/pm/frame.h"

#include "platform/os2/pmgpi.h"
#include "platform/pm/window_class.h"

namespace pm {

FrameState* FrameOf(HWND hwnd) {
  return ExtensionOf<FrameState>(hwnd);
}

std::vector<HWND>& ModalDialogs() {
  // Allocated once and never freed, so it stays usable during static destruction.
  static auto* dialogs = new std::vector<HWND>;
  return *dialogs;
}

void PaintFrame(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  const FrameState* frame = FrameOf(hwnd);
  // Without an extension the flags are 0, and only the background is painted.
  ULONG flags = frame != nullptr ? frame->frameFlags : 0;
  WinFillRect(hps, &rect, SYSCLR_DIALOGBACKGROUND);
  if ((flags & (FCF_DLGBORDER | FCF_SIZEBORDER | FCF_BORDER)) != 0) {
    // FCF_BORDER gives a 1-pixel border even when a dialog or size border flag is set as well;
    // otherwise the border is 3 pixels.
    LONG width = (flags & FCF_BORDER) != 0 ? 1 : 3;
    WinDrawBorder(hps, &rect, width, width, SYSCLR_BUTTONDARK, 0, DB_STANDARD);
  }
  if ((flags & FCF_TITLEBAR) != 0) {
    LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    // The title bar is inset 3 pixels from the sides and the top, and is SV_CYTITLEBAR tall.
    RECTL title = {rect.xLeft + 3, rect.yTop - 3 - height, rect.xRight - 3, rect.yTop - 3};
    WinFillRect(hps, &title, SYSCLR_ACTIVETITLE);
    char text[256];
    // A title longer than the buffer is cut to fit.
    WinQueryWindowText(hwnd, sizeof text, text);
    WinDrawText(hps, -1, text, &title, SYSCLR_ACTIVETITLETEXT, 0, DT_CENTER | DT_VCENTER);
  }
  WinEndPaint(hps);
}

MRESULT FrameTrackInfo(HWND hwnd, PTRACKINFO track) {
  const Window* window = FindWindow(hwnd);
  if (track == nullptr || window == nullptr) return MRFROMLONG(FALSE);
  LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  *track = {};
  track->cxBorder = track->cyBorder = border;
  track->cxGrid = track->cyGrid = track->cxKeyboard = track->cyKeyboard = 1;
  track->rclTrack = {window->x, window->y, window->x + window->cx, window->y + window->cy};
  track->rclBoundary = {0, 0, kScreenWidth, kScreenHeight};
  // The smallest frame is two borders wide and two borders plus a title bar tall. With a border of
  // 4 and a title bar of 20, that is 8 x 28.
  track->ptlMinTrackSize = {2 * border, 2 * border + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR)};
  track->ptlMaxTrackSize = {kScreenWidth, kScreenHeight};
  return MRFROMLONG(TRUE);
}

MRESULT FrameProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      auto state = std::make_unique<FrameState>();
      if (auto* data = static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1)); data != nullptr)
        state->frameFlags = data->flCreateFlags;
      FindWindow(hwnd)->extension = std::move(state);
      // FALSE lets the creation continue.
      return MRFROMLONG(FALSE);
    }
    case WM_PAINT:
      PaintFrame(hwnd);
      return MRFROMLONG(0);
    case WM_QUERYTRACKINFO:
      return FrameTrackInfo(hwnd, static_cast<PTRACKINFO>(PVOIDFROMMP(mp2)));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
