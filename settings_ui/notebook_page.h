// A modeless dialog shown as one page of a notebook; the page decides whether it may be entered
// or left, and applies what the user changed on it when its dialog is confirmed.
#pragma once

#include <string>

#include "settings_ui/dialog.h"

namespace quorvex {

class NotebookPage : public Dialog {
 public:
  // The tab text is the module's string tabTextId (none for 0 or a missing string).
  NotebookPage(WindowObject* parent, HMODULE module, ULONG templateId, ULONG tabTextId = 0);

  const std::string& TabText() const { return tabText_; }
  virtual bool CanEnter() { return true; }
  virtual bool CanLeave() { return true; }
  virtual void Apply() {}

  // Asks CanEnter; the first time it agrees the page counts as entered.
  bool Enter();
  bool Entered() const { return entered_; }
  // Set by the dialog that ends its pages: a "Cancel" then ends the page itself.
  void SetClosing() { closing_ = true; }

  ULONG PageId() const { return pageId_; }
  void SetPageId(ULONG pageId) { pageId_ = pageId; }

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnPageOk(MessageRecord& message);
  void OnPageCancel(MessageRecord& message);
  void OnPageSize(MessageRecord& message);
  // The page became wider (or narrower) by the change; its controls may follow.
  virtual void Widened(LONG change) { (void)change; }

 private:
  std::string tabText_;
  bool entered_ = false;
  bool closing_ = false;
  ULONG pageId_ = 0;
};

}  // namespace quorvex
