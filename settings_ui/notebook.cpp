/*
 * Drives a PM notebook whose pages are dialog objects that the notebook adopts, matched to the
 * control's page ids by the id each page keeps. InsertPage adds a page at the end, and TurnToPage
 * turns to a page by its position. On the pending-selection notice, the page being left may
 * refuse, and the page being entered runs Enter; either failure cancels the turn.
 */
#include "settings_ui/notebook.h"

namespace quorvex {

ULONG Notebook::InsertPage(std::unique_ptr<NotebookPage> page, const std::string& tabText) {
  ULONG pageId =
      LONGFROMMR(WinSendMsg(Handle(), BKM_INSERTPAGE, MPVOID, MPFROM2SHORT(pageStyle_, BKA_LAST)));
  // A page id of 0 means the notebook made no page, so the page window is created only once a slot
  // exists.
  if (pageId == 0) return 0;
  if (!page->CreateModeless(Handle())) {
    // A page whose window fails to be created is removed again, so no empty page stays in the
    // notebook.
    WinSendMsg(Handle(), BKM_DELETEPAGE, MPFROMLONG(pageId), MPFROMSHORT(BKA_SINGLE));
    return 0;
  }
  page->SetPageId(pageId);
  WinSendMsg(Handle(), BKM_SETPAGEWINDOWHWND, MPFROMLONG(pageId), MPFROMHWND(page->Handle()));
  SetTabText(pageId, tabText);
  // Adopted only on success; on the failing paths the unique_ptr destroys the page as the call
  // returns.
  Adopt(std::move(page));
  return pageId;
}

ULONG Notebook::QueryPageId(ULONG pageId, USHORT which) const {
  return LONGFROMMR(
      WinSendMsg(Handle(), BKM_QUERYPAGEID, MPFROMLONG(pageId), MPFROM2SHORT(which, 0)));
}

ULONG Notebook::FirstPageId() const {
  return QueryPageId(0, BKA_FIRST);
}

ULONG Notebook::NextPageId(ULONG pageId) const {
  return QueryPageId(pageId, BKA_NEXT);
}

ULONG Notebook::TopPageId() const {
  return QueryPageId(0, BKA_TOP);
}

HWND Notebook::PageWindow(ULONG pageId) const {
  return HWND(
      LONGFROMMR(WinSendMsg(Handle(), BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(pageId), MPVOID)));
}

NotebookPage* Notebook::Page(ULONG pageId) const {
  for (const auto& child : Children()) {
    auto* page = dynamic_cast<NotebookPage*>(child.get());
    if (page != nullptr && page->PageId() == pageId) return page;
  }
  return nullptr;
}

void Notebook::SetTabText(ULONG pageId, const std::string& text) {
  WinSendMsg(Handle(), BKM_SETTABTEXT, MPFROMLONG(pageId),
             MPFROMP(const_cast<char*>(text.c_str())));
}

void Notebook::SetTabDimensions(LONG width, LONG height, USHORT tabs) {
  WinSendMsg(Handle(), BKM_SETDIMENSIONS, MPFROM2SHORT(width, height), MPFROMSHORT(tabs));
}

void Notebook::SetPageBackground(LONG color) {
  WinSendMsg(Handle(), BKM_SETNOTEBOOKCOLORS, MPFROMLONG(color),
             MPFROMSHORT(BKA_BACKGROUNDPAGECOLOR));
}

bool Notebook::TurnToPage(int index) {
  ULONG pageId = FirstPageId();
  // Example: index 2 follows NextPageId twice from the first page; an id of 0 ends the walk early,
  // and the call then returns false.
  for (int i = 0; i < index && pageId != 0; ++i) pageId = NextPageId(pageId);
  if (pageId == 0) return false;
  if (pageId == TopPageId()) {
    // The notebook announces no turn to the page it shows already; it is entered all the same.
    NotebookPage* page = Page(pageId);
    return page == nullptr || page->Entered() || page->Enter();
  }
  WinSendMsg(Handle(), BKM_TURNTOPAGE, MPFROMLONG(pageId), MPVOID);
  // A pending-selection handler that zeroes the new id cancels the turn, and the old page stays on
  // top, so this comparison reports the refusal.
  return TopPageId() == pageId;
}

const HandlerTable& Notebook::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(NotificationKey(BKN_PAGESELECTEDPENDING), &Notebook::OnPageSelectPending),
  };
  static const HandlerTable table{&Control::ClassHandlers(), entries};
  return table;
}

void Notebook::OnPageSelectPending(MessageRecord& message) {
  auto* notify = static_cast<PPAGESELECTNOTIFY>(PVOIDFROMMP(message.mp2));
  if (notify == nullptr) return;
  NotebookPage* leaving = Page(notify->ulPageIdCur);
  NotebookPage* entering = Page(notify->ulPageIdNew);
  // Zeroing ulPageIdNew tells the notebook to stay on the current page.
  if ((leaving != nullptr && !leaving->CanLeave()) || (entering != nullptr && !entering->Enter()))
    notify->ulPageIdNew = 0;
}

}  // namespace quorvex
