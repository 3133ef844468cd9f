// The static control: texts, group boxes, rectangles and bitmaps that show but do not answer.
#include "window_class.h"
#include "window_table.h"

namespace pm {

MRESULT StaticProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
