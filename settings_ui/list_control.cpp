/*
 * Wraps the list messages of a PM list box or combo box, each call being one message sent to the
 * control's window.
 */
#include "settings_ui/list_control.h"

namespace quorvex {

LONG ListControl::ItemCount() const {
  return LONG(SHORT1FROMMR(WinSendMsg(Handle(), LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
}

LONG ListControl::AddItem(const std::string& text) {
  return InsertItem(LIT_END, text);
}

LONG ListControl::InsertItem(LONG index, const std::string& text) {
  // The reply is read as a SHORT so that negative LIT_* results stay negative in the LONG.
  return SHORT(SHORT1FROMMR(WinSendMsg(Handle(), LM_INSERTITEM, MPFROMSHORT(index),
                                       MPFROMP(const_cast<char*>(text.c_str())))));
}

void ListControl::DeleteItem(LONG index) {
  WinSendMsg(Handle(), LM_DELETEITEM, MPFROMSHORT(index), MPVOID);
}

void ListControl::DeleteAll() {
  WinSendMsg(Handle(), LM_DELETEALL, MPVOID, MPVOID);
}

LONG ListControl::SelectedIndex() const {
  // LIT_FIRST starts the search at the top, so this gives the first selected item, or LIT_NONE
  // (-1) when nothing is selected.
  return SHORT(
      SHORT1FROMMR(WinSendMsg(Handle(), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

void ListControl::Select(LONG index) {
  WinSendMsg(Handle(), LM_SELECTITEM, MPFROMSHORT(index), MPFROMLONG(TRUE));
}

}  // namespace quorvex
