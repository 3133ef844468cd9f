// A modeless dialog shown as one page of a notebook; the page decides whether it may be entered
// or left, and applies what the user changed on it.
#pragma once

#include "dialog.h"

namespace quorvex {

class NotebookPage : public Dialog {
 public:
  NotebookPage(WindowObject* parent, HMODULE module, ULONG templateId)
      : Dialog(parent, module, templateId) {}

  virtual bool CanEnter() { return true; }
  virtual bool CanLeave() { return true; }
  virtual bool Apply() { return true; }

  ULONG PageId() const { return pageId_; }
  void SetPageId(ULONG pageId) { pageId_ = pageId; }

 private:
  ULONG pageId_ = 0;
};

}  // namespace quorvex
