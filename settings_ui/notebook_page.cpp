#include "notebook_page.h"

#include "string_resource.h"

namespace quorvex {
namespace {

constexpr size_t kTabTextLimit = 100;

}  // namespace

NotebookPage::NotebookPage(WindowObject* parent, HMODULE module, ULONG templateId, ULONG tabTextId)
    : Dialog(parent, module, templateId) {
  if (tabTextId != 0) tabText_ = LoadResourceString(module, tabTextId).value_or("");
  if (tabText_.size() > kTabTextLimit) tabText_.resize(kTabTextLimit);
}

bool NotebookPage::Enter() {
  if (!CanEnter()) return false;
  entered_ = true;
  return true;
}

const HandlerTable& NotebookPage::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(ChildKey(DID_OK), &NotebookPage::OnPageOk),
      On(ChildKey(DID_CANCEL), &NotebookPage::OnPageCancel),
  };
  static const HandlerTable table{&Dialog::ClassHandlers(), entries};
  return table;
}

// Sent by the dialog being confirmed: a page the user never saw has nothing to apply.
void NotebookPage::OnPageOk(MessageRecord&) {
  if (entered_) Apply();
  End(DID_OK);
}

// Esc inside the page cancels the dialog that holds the notebook.
void NotebookPage::OnPageCancel(MessageRecord&) {
  if (closing_) {
    End(DID_CANCEL);
    return;
  }
  WindowObject* notebook = Parent();
  WindowObject* dialog = notebook != nullptr ? notebook->Parent() : nullptr;
  if (dialog != nullptr)
    WinSendMsg(dialog->Handle(), WM_COMMAND, MPFROMSHORT(DID_CANCEL),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

}  // namespace quorvex
