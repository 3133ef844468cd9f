// Dialogs: loading from templates, the modal loop, dismissal and the default dialog procedure.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/pm/dialog_template.h"
#include "platform/pm/frame.h"
#include "platform/pm/message_queue.h"
#include "platform/pm/presentation_parameters.h"

namespace pm {
namespace {

// Dialog units of the layer's 6 x 10 character cell.
LONG UnitsToX(LONG units) {
  // A dialog unit is a quarter of the 6-pixel cell width, so 40 units make 60 pixels; integer
  // division drops fractions.
  return units * 6 / 4;
}
LONG UnitsToY(LONG units) {
  // Vertically a unit is an eighth of the 10-pixel height: 80 units make 100 pixels.
  return units * 10 / 8;
}

std::string ClassName(const TemplateItem& item) {
  // A numbered class becomes the "#n" name WinCreateWindow is given.
  return item.classNumber != 0 ? "#" + std::to_string(item.classNumber) : item.className;
}

// Creates the controls of one parent from the flat item list, following the child counts.
size_t CreateChildren(HWND parent, std::vector<TemplateItem>& items, size_t next, size_t count) {
  // Each control's children follow it directly in the list, so the recursive call consumes them
  // and returns where the next sibling starts. With [dialog, A(1 child), A1, B] and count 2 from
  // index 1, A is made, the call for A takes A1 and returns 3, then B is made and 4 is returned.
  for (size_t made = 0; made < count && next < items.size(); ++made) {
    TemplateItem& item = items[next++];
    std::string className = ClassName(item);
    HWND control = WinCreateWindow(parent, className.c_str(), item.text.c_str(), item.style,
                                   UnitsToX(item.x), UnitsToY(item.y), UnitsToX(item.cx),
                                   UnitsToY(item.cy), parent, HWND_BOTTOM, item.id, nullptr,
                                   item.presParams.empty() ? nullptr : item.presParams.data());
    // If a control could not be made, its children go to the parent instead, so the index still
    // moves past them.
    next = CreateChildren(control != NULLHANDLE ? control : parent, items, next, item.children);
  }
  return next;
}

bool CanTakeFocus(const Window& control) {
  // A control takes the focus only when it is a tab stop, visible and not disabled.
  return (control.style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// The control that gets the focus when the dialog starts: the first tab stop, else the first.
HWND FirstTabStop(HWND dialog) {
  const Window* window = FindWindow(dialog);
  for (HWND child : window->children)
    if (CanTakeFocus(*FindWindow(child))) return child;
  return window->children.empty() ? NULLHANDLE : window->children.front();
}

// The next (or previous) tab stop after the focus window, round the dialog's controls.
HWND NextTabStop(HWND dialog, bool backwards) {
  std::vector<HWND> order = FindWindow(dialog)->children;
  // Reversing lets the backward walk use the same forward loop.
  if (backwards) std::reverse(order.begin(), order.end());
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  auto current = std::find_if(order.begin(), order.end(),
                              [&](HWND child) { return WinIsChild(focus, child); });
  // The search starts just past the child holding the focus and wraps: with three children and the
  // focus in the last, the order tried is 0, 1, 2. If no child holds the focus, the search starts
  // at the first.
  size_t start = current != order.end() ? size_t(current - order.begin()) + 1 : 0;
  for (size_t step = 0; step < order.size(); ++step) {
    HWND candidate = order[(start + step) % order.size()];
    if (CanTakeFocus(*FindWindow(candidate))) return candidate;
  }
  return NULLHANDLE;
}

bool IsPushButton(HWND hwnd) {
  const Window* window = FindWindow(hwnd);
  // A push button is a window of class "#3" whose primary style bits equal BS_PUSHBUTTON.
  return window != nullptr && window->className == "#3" &&
         (window->style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON;
}

HWND DefaultButton(HWND dialog) {
  // The first push button with BS_DEFAULT, in child order, wins.
  for (HWND child : FindWindow(dialog)->children)
    if (IsPushButton(child) && (FindWindow(child)->style & BS_DEFAULT) != 0) return child;
  return NULLHANDLE;
}

}  // namespace
}  // namespace pm

BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  (void)hwndDlg;
  if (prgwptl == nullptr) return FALSE;
  for (ULONG i = 0; i < cwpt; ++i) {
    if (fCalcWindowCoords) {
      prgwptl[i] = {pm::UnitsToX(prgwptl[i].x), pm::UnitsToY(prgwptl[i].y)};
    } else {
      // Pixels to units reverses UnitsToX and UnitsToY: (60, 100) becomes (40, 80).
      prgwptl[i] = {prgwptl[i].x * 4 / 6, prgwptl[i].y * 8 / 10};
    }
  }
  return TRUE;
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  PVOID data = nullptr;
  ULONG size = 0;
  // Both the size and the data must be fetched; either failing is reported as a missing resource.
  if (DosQueryResourceSize(hmod, RT_DIALOG, idDlg, &size) != NO_ERROR ||
      DosGetResource(hmod, RT_DIALOG, idDlg, &data) != NO_ERROR) {
    pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  auto items = pm::ReadDialogTemplate(static_cast<const unsigned char*>(data), size);
  // The items hold their own strings and byte vectors, so the resource is released right after
  // parsing.
  DosFreeResource(data);
  // An unreadable or empty template also counts as a missing resource.
  if (!items || items->empty()) {
    pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  const pm::TemplateItem& frame = items->front();
  FRAMECDATA frameData = {sizeof(FRAMECDATA), frame.frameFlags, 0, 0};
  // The frame is created hidden whatever the template says; it is shown only after its controls
  // exist and WM_INITDLG has run.
  HWND dialog = WinCreateWindow(
      hwndParent, WC_FRAME, frame.text.c_str(), frame.style & ~WS_VISIBLE, pm::UnitsToX(frame.x),
      pm::UnitsToY(frame.y), pm::UnitsToX(frame.cx), pm::UnitsToY(frame.cy), hwndOwner, HWND_TOP,
      idDlg, &frameData, frame.presParams.empty() ? nullptr : PVOID(frame.presParams.data()));
  if (dialog == NULLHANDLE) return NULLHANDLE;
  // Without a dialog procedure, the default one handles every message.
  WinSubclassWindow(dialog, pfnDlgProc != nullptr ? pfnDlgProc : WinDefDlgProc);
  pm::CreateChildren(dialog, *items, 1, frame.children);
  HWND focus = pm::FirstTabStop(dialog);
  // A WM_INITDLG result of FALSE asks for the default focus; the procedure may have destroyed the
  // focus control or the dialog, hence the WinIsWindow checks.
  if (WinSendMsg(dialog, WM_INITDLG, MPFROMHWND(focus), MPFROMP(pCreateParams)) == nullptr &&
      focus != NULLHANDLE && WinIsWindow(1, focus))
    WinSetFocus(HWND_DESKTOP, focus);
  if (WinIsWindow(1, dialog) && (frame.style & WS_VISIBLE) != 0) WinShowWindow(dialog, TRUE);
  // A dialog destroyed during WM_INITDLG gives NULLHANDLE.
  return WinIsWindow(1, dialog) ? dialog : NULLHANDLE;
}

ULONG WinProcessDlg(HWND hwndDlg) {
  pm::FrameState* frame = pm::FrameOf(hwndDlg);
  if (frame == nullptr) return DID_ERROR;
  // Cleared so that a dialog processed again after an earlier dismissal still runs its loop.
  frame->dismissed = false;
  HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
  // The owner is disabled only when it was enabled, and only then re-enabled afterwards.
  bool disableOwner = owner != NULLHANDLE && owner != HWND_DESKTOP && WinIsWindowEnabled(owner);
  if (disableOwner) WinEnableWindow(owner, FALSE);
  WinShowWindow(hwndDlg, TRUE);
  pm::ModalDialogs().push_back(hwndDlg);
  QMSG message;
  // The loop ends when the dialog is dismissed or its frame is gone; FrameOf is fetched again each
  // turn because a dispatched message may destroy the dialog.
  while ((frame = pm::FrameOf(hwndDlg)) != nullptr && !frame->dismissed) {
    if (pm::TakeMessage(message, NULLHANDLE, 0, 0, true)) {
      WinDispatchMsg(1, &message);
    } else if (!pm::RunIdle()) {
      // Nothing will ever happen: the dialog is cancelled as if by Esc, then for certain.
      WinSendMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                 MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      // A procedure that ignores the cancel command is dismissed directly, so the loop always
      // ends.
      if ((frame = pm::FrameOf(hwndDlg)) != nullptr && !frame->dismissed)
        WinDismissDlg(hwndDlg, DID_CANCEL);
    }
  }
  std::erase(pm::ModalDialogs(), hwndDlg);
  if (disableOwner && WinIsWindow(1, owner)) WinEnableWindow(owner, TRUE);
  // A dialog destroyed inside the loop gives DID_ERROR.
  return frame != nullptr ? frame->result : DID_ERROR;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  HWND dialog = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (dialog == NULLHANDLE) return DID_ERROR;
  ULONG result = WinProcessDlg(dialog);
  // WinProcessDlg only hides the dialog, so it is destroyed here.
  WinDestroyWindow(dialog);
  return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  pm::FrameState* frame = pm::FrameOf(hwndDlg);
  if (frame == nullptr) return FALSE;
  // Only records the result and hides the window; the modal loop sees the flag on its next turn,
  // and destruction is left to the caller.
  frame->dismissed = true;
  frame->result = usResult;
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      // Any command dismisses with its id as the result, so a button with id DID_OK ends the
      // dialog with DID_OK.
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_CLOSE:
      // Posted rather than sent, so the cancel arrives through the queue like a button press.
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                 MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      return MRFROMLONG(0);
    case WM_CHAR: {
      // Only virtual-key presses are handled here, with KC_VIRTUALKEY set and KC_KEYUP clear;
      // everything else goes on to WinDefWindowProc.
      if ((SHORT1FROMMP(mp1) & (KC_VIRTUALKEY | KC_KEYUP)) != KC_VIRTUALKEY) break;
      USHORT key = SHORT2FROMMP(mp2);
      if (key == VK_ESC) {
        WinSendMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return MRFROMLONG(TRUE);
      }
      if (key == VK_TAB || key == VK_BACKTAB) {
        HWND next = pm::NextTabStop(hwndDlg, key == VK_BACKTAB);
        if (next != NULLHANDLE) WinSetFocus(HWND_DESKTOP, next);
        return MRFROMLONG(TRUE);
      }
      // Enter presses the push button that has the focus, else the default one.
      if (key == VK_ENTER || key == VK_NEWLINE) {
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        // The focus button counts only when it lies inside this dialog.
        HWND button = pm::IsPushButton(focus) && WinIsChild(focus, hwndDlg)
                          ? focus
                          : pm::DefaultButton(hwndDlg);
        if (button != NULLHANDLE && WinIsWindowEnabled(button))
          WinSendMsg(button, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        // Enter is reported as handled even when no enabled button exists.
        return MRFROMLONG(TRUE);
      }
      break;
    }
    case WM_PAINT:
      pm::PaintFrame(hwndDlg);
      return MRFROMLONG(0);
    case WM_QUERYTRACKINFO:
      return pm::FrameTrackInfo(hwndDlg, static_cast<PTRACKINFO>(PVOIDFROMMP(mp2)));
    default:
      break;
  }
  return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  // A missing item gives 0 and nothing is sent.
  return item != NULLHANDLE ? WinSendMsg(item, msg, mp1, mp2) : MRFROMLONG(0);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item != NULLHANDLE && WinSetWindowText(item, pszText);
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  // With fSigned the value is read as a signed 16-bit number, so 65535 is written as "-1".
  std::string text = fSigned ? std::to_string(SHORT(usValue)) : std::to_string(usValue);
  return WinSetDlgItemText(hwndDlg, idItem, text.c_str());
}

// The item's text as a number; FALSE when it is not one or does not fit in 16 bits.
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  char text[32];
  // A missing item leaves the buffer empty, which strtol then fails to parse.
  WinQueryDlgItemText(hwndDlg, idItem, sizeof text, text);
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  bool fits = fSigned ? value >= -32768 && value <= 32767 : value >= 0 && value <= 65535;
  // Trailing characters fail the check, so "12a" is refused, while strtol skips leading blanks; an
  // unsigned 40000 is stored as the SHORT with the same low 16 bits.
  if (end == text || *end != '\0' || !fits || pResult == nullptr) return FALSE;
  *pResult = SHORT(value);
  return TRUE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (item == NULLHANDLE) {
    if (pchBuffer != nullptr && cchBufferMax > 0) pchBuffer[0] = '\0';
    return 0;
  }
  return ULONG(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}
