// Frame windows, dialogs among them: their creation flags, modal state and painting.
#pragma once

#include <vector>

#include "platform/pm/window_table.h"

namespace pm {

struct FrameState : WindowExtension {
  ULONG frameFlags = 0;
  bool dismissed = false;
  ULONG result = 0;
};

FrameState* FrameOf(HWND hwnd);
// Background, border and title bar.
void PaintFrame(HWND hwnd);
// The frame's default answer to WM_QUERYTRACKINFO: borders, and sizes from the title bar's
// height up to the screen.
MRESULT FrameTrackInfo(HWND hwnd, PTRACKINFO track);
// The dialogs running modally, the innermost last.
std::vector<HWND>& ModalDialogs();

}  // namespace pm
