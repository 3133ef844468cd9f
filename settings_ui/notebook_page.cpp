#include "settings_ui/notebook_page.h"

#include "settings_ui/string_resource.h"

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
      On(WM_SIZE, &NotebookPage::OnPageSize),
  };
  static const HandlerTable table{&Dialog::ClassHandlers(), entries};
  return table;
}

// The page's controls keep their distance from its top edge, where the user reads from: the
// room a larger dialog gives a page goes below them, not above.
void NotebookPage::OnPageSize(MessageRecord& message) {
  DefaultProcessing(message);
  LONG oldWidth = SHORT1FROMMP(message.mp1), newWidth = SHORT1FROMMP(message.mp2);
  if (oldWidth != 0 && newWidth != 0 && oldWidth != newWidth) Widened(newWidth - oldWidth);
  LONG oldHeight = SHORT2FROMMP(message.mp1), newHeight = SHORT2FROMMP(message.mp2);
  if (oldHeight == 0 || newHeight == 0 || oldHeight == newHeight) return;
  for (HWND child = WinQueryWindow(Handle(), QW_TOP); child != NULLHANDLE;
       child = WinQueryWindow(child, QW_NEXT)) {
    SWP place{};
    if (WinQueryWindowPos(child, &place))
      WinSetWindowPos(child, NULLHANDLE, place.x, place.y + newHeight - oldHeight, 0, 0, SWP_MOVE);
  }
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
