// A dialog from a template of the module: modal (Execute returns its result) or a modeless
// child; "Ok" (id 1) and "Cancel" (id 2) end it with the results 1 and 2.
#pragma once

#include "settings_ui/window_object.h"

namespace quorvex {

class Dialog : public WindowObject {
 public:
  // centred: placed over the owner's window, kept inside the screen.
  Dialog(WindowObject* parent, HMODULE module, ULONG templateId, bool centred = false);

  // Loads the dialog, runs its set-up and processes it until it ends; DID_ERROR when the
  // template cannot be loaded.
  ULONG Execute();
  // Loads the dialog as a visible child of parentWindow and runs its set-up.
  bool CreateModeless(HWND parentWindow);
  void End(ULONG result);

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }
  MRESULT SystemDefault(const MessageRecord& message) override;
  // WM_INITDLG, before the set-up: true when it gave the focus to a control itself, else the
  // first tab stop gets it.
  virtual bool InitDialog(HWND focus);

  void OnOk(MessageRecord& message);
  void OnCancel(MessageRecord& message);
  void OnInitDialog(MessageRecord& message);
  // Over the middle of the owner (or the screen) at the dialog's present size, kept inside the
  // screen.
  void Centre(HWND ownerWindow);

 private:
  bool Load(HWND parentWindow, HWND ownerWindow);

  ULONG templateId_;
  bool centred_;
};

}  // namespace quorvex
