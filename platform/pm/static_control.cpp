// The static control: texts, group boxes and rectangles that show but do not answer.
#include <string>

#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"
#include "platform/pm/window_class.h"

namespace pm {
namespace {

// Only these style bits are passed on to WinDrawText as DT_* flags.
constexpr ULONG kTextFlags = DT_LEFT | DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM |
                             DT_WORDBREAK | DT_MNEMONIC | DT_HALFTONE;

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  // Puts the colour table into RGB mode before any colour is drawn.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const Window* window = FindWindow(hwnd);
  LONG fore = ForegroundOf(hwnd, SYSCLR_WINDOWSTATICTEXT);
  LONG back = BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND);
  // The low four style bits choose the kind; kinds not listed fall to the default, which draws
  // text.
  switch (window->style & 0x000F) {
    case SS_GROUPBOX: {
      // Only the frame and the title: the controls it groups show through. The frame's top
      // line runs through the middle of the title, which the font measures.
      std::string shown = window->text;
      // Tildes mark mnemonics and are not drawn, so they are removed before measuring the title.
      std::erase(shown, '~');
      POINTL box[TXTBOX_COUNT] = {};
      GpiQueryTextBox(hps, LONG(shown.size()), shown.c_str(), TXTBOX_COUNT, box);
      LONG height = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
      LONG width = box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
      // The frame's top sits half a text height down; for example, a title 12 high puts it 6 below
      // the top.
      RECTL frame = {rect.xLeft, rect.yBottom, rect.xRight, rect.yTop - height / 2};
      WinDrawBorder(hps, &frame, 1, 1, SYSCLR_BUTTONDARK, 0, DB_STANDARD);
      RECTL title = {rect.xLeft + 6, rect.yTop - height, rect.xRight - 6, rect.yTop};
      // One pixel wider on each side, the gap hides the frame line behind the title; with no text
      // the line is left unbroken.
      RECTL gap = {title.xLeft - 1, title.yBottom, title.xLeft + width + 1, title.yTop};
      if (!window->text.empty()) WinFillRect(hps, &gap, back);
      WinDrawText(hps, -1, window->text.c_str(), &title, fore, 0, DT_LEFT | DT_TOP | DT_MNEMONIC);
      break;
    }
    case SS_FGNDRECT:
    case SS_HALFTONERECT:
      WinFillRect(hps, &rect, fore);
      break;
    case SS_BKGNDRECT:
      WinFillRect(hps, &rect, back);
      break;
    case SS_FGNDFRAME:
    case SS_HALFTONEFRAME:
    case SS_BKGNDFRAME:
      // Only SS_BKGNDFRAME uses the background colour for its border.
      WinDrawBorder(hps, &rect, 1, 1, (window->style & 0x000F) == SS_BKGNDFRAME ? back : fore, 0,
                    DB_STANDARD);
      break;
    default:
      WinFillRect(hps, &rect, back);
      // Disabled text is drawn in the disabled menu text colour instead of the foreground.
      WinDrawText(hps, -1, window->text.c_str(), &rect,
                  (window->style & WS_DISABLED) != 0 ? SYSCLR_MENUDISABLEDTEXT : fore, 0,
                  window->style & kTextFlags);
      break;
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT StaticProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Only WM_PAINT is handled here; every other message goes to the default procedure.
  if (msg == WM_PAINT) {
    Paint(hwnd);
    return MRFROMLONG(0);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
