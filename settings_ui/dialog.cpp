/*
 * Loads dialogs from module templates through the layer dialog procedure, either modally or as a
 * shown modeless child. Load binds the window, calls OwnWindow, centres it on request and then
 * runs SetUp, in that order. Execute processes the dialog until WinDismissDlg, then releases and
 * destroys the window. Ok and Cancel notifications end the dialog with DID_OK and DID_CANCEL, and
 * WM_INITDLG is answered through the virtual InitDialog.
 */
#include "settings_ui/dialog.h"

#include <algorithm>

#include "settings_ui/window_procedures.h"

namespace quorvex {

Dialog::Dialog(WindowObject* parent, HMODULE module, ULONG templateId, bool centred)
    : WindowObject(parent, {0, templateId, 0, 0, 0, 0, module}),
      templateId_(templateId),
      centred_(centred) {}

bool Dialog::Load(HWND parentWindow, HWND ownerWindow) {
  HWND window = NULLHANDLE;
  {
    // The slot is scoped to the WinLoadDlg call alone.
    CreationSlot slot(this);
    window = WinLoadDlg(parentWindow, ownerWindow, LayerDialogProcedure, attributes_.module,
                        templateId_, nullptr);
  }
  if (window == NULLHANDLE) return false;
  // The window may already be bound to this object by the time loading returns; Bind runs only
  // when it is not.
  if (Handle() != window) Bind(window);
  OwnWindow();
  if (centred_) Centre(ownerWindow);
  SetUp();
  return true;
}

ULONG Dialog::Execute() {
  // A modal dialog is parented to the desktop and owned by the parent's window, or by the desktop
  // when there is no parent.
  HWND owner = Parent() != nullptr ? Parent()->Handle() : HWND_DESKTOP;
  if (!Load(HWND_DESKTOP, owner)) return DID_ERROR;
  // The handle is saved before Release so that WinDestroyWindow can still be given it afterwards.
  HWND window = Handle();
  ULONG result = WinProcessDlg(window);
  Release();
  WinDestroyWindow(window);
  return result;
}

bool Dialog::CreateModeless(HWND parentWindow) {
  if (!Load(parentWindow, parentWindow)) return false;
  WinShowWindow(Handle(), TRUE);
  return true;
}

void Dialog::End(ULONG result) {
  WinDismissDlg(Handle(), result);
}

const HandlerTable& Dialog::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(ChildKey(DID_OK), &Dialog::OnOk),   On(ChildKey(DID_CANCEL), &Dialog::OnCancel),
      On(WM_INITDLG, &Dialog::OnInitDialog), On(WM_HSCROLL, &Dialog::OnScroll),
      On(WM_VSCROLL, &Dialog::OnScroll),
  };
  static const HandlerTable table{&WindowObject::ClassHandlers(), entries};
  return table;
}

MRESULT Dialog::SystemDefault(const MessageRecord& message) {
  return WinDefDlgProc(message.window, message.msg, message.mp1, message.mp2);
}

bool Dialog::InitDialog(HWND) {
  return false;
}

// WM_INITDLG: mp1 is the control that would get the focus; TRUE keeps the dialog's own choice.
void Dialog::OnInitDialog(MessageRecord& message) {
  message.result = MRFROMLONG(InitDialog(HWNDFROMMP(message.mp1)) ? TRUE : FALSE);
}

void Dialog::OnOk(MessageRecord&) {
  End(DID_OK);
}

void Dialog::OnCancel(MessageRecord&) {
  End(DID_CANCEL);
}

// Over the middle of the owner (or the screen), moved back inside the screen where it would
// leave it.
void Dialog::Centre(HWND ownerWindow) {
  SWP dialog{};
  if (!WinQueryWindowPos(Handle(), &dialog)) return;
  LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  POINTL origin{0, 0};
  LONG width = screenWidth, height = screenHeight;
  SWP owner{};
  // Without an owner, or when its position cannot be read, the whole screen from 0,0 is the area
  // to centre in.
  if (ownerWindow != HWND_DESKTOP && WinQueryWindowPos(ownerWindow, &owner)) {
    WinMapWindowPoints(ownerWindow, HWND_DESKTOP, &origin, 1);
    width = owner.cx;
    height = owner.cy;
  }
  // Example: owner at x 100, width 400, dialog 200 wide on a 1024-wide screen gives 100 + 100 =
  // 200; a dialog 1100 wide has upper bound max(0, -76) = 0, so x becomes 0.
  LONG x = std::clamp(origin.x + (width - dialog.cx) / 2, LONG(0),
                      std::max(LONG(0), screenWidth - dialog.cx));
  LONG y = std::clamp(origin.y + (height - dialog.cy) / 2, LONG(0),
                      std::max(LONG(0), screenHeight - dialog.cy));
  // Only SWP_MOVE is set, so the zero size and the z-order argument are ignored.
  WinSetWindowPos(Handle(), NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}

}  // namespace quorvex
