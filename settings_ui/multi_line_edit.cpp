/*
 * Sends the MLE messages for the text limit, appending, the clipboard commands and undo to the
 * control's window.
 */
#include "settings_ui/multi_line_edit.h"

namespace quorvex {

void MultiLineEdit::SetTextLimit(ULONG limit) {
  // The base class records the limit, and the MLE itself gets it too, since the edit control
  // enforces its own limit.
  TextControl::SetTextLimit(limit);
  WinSendMsg(Handle(), MLM_SETTEXTLIMIT, MPFROMLONG(limit), MPVOID);
}

void MultiLineEdit::Append(const std::string& text) {
  // An empty selection at the end of the text makes MLM_INSERT add there instead of replacing what
  // the user had selected.
  LONG end = TextLength();
  WinSendMsg(Handle(), MLM_SETSEL, MPFROMLONG(end), MPFROMLONG(end));
  WinSendMsg(Handle(), MLM_INSERT, MPFROMP(const_cast<char*>(text.c_str())), MPVOID);
}

void MultiLineEdit::Cut() {
  WinSendMsg(Handle(), MLM_CUT, MPVOID, MPVOID);
}

void MultiLineEdit::Copy() {
  WinSendMsg(Handle(), MLM_COPY, MPVOID, MPVOID);
}

void MultiLineEdit::Paste() {
  WinSendMsg(Handle(), MLM_PASTE, MPVOID, MPVOID);
}

void MultiLineEdit::Clear() {
  WinSendMsg(Handle(), MLM_CLEAR, MPVOID, MPVOID);
}

void MultiLineEdit::Undo() {
  WinSendMsg(Handle(), MLM_UNDO, MPVOID, MPVOID);
}

}  // namespace quorvex
