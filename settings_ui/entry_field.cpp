/*
 * Passes the text limit and the clipboard editing commands to the entry field control as EM_
 * messages; the text limit goes to the TextControl base first.
 */
#include "settings_ui/entry_field.h"

namespace quorvex {

void EntryField::SetTextLimit(ULONG limit) {
  TextControl::SetTextLimit(limit);
  WinSendMsg(Handle(), EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
}

void EntryField::Cut() {
  WinSendMsg(Handle(), EM_CUT, MPVOID, MPVOID);
}

void EntryField::Copy() {
  WinSendMsg(Handle(), EM_COPY, MPVOID, MPVOID);
}

void EntryField::Paste() {
  WinSendMsg(Handle(), EM_PASTE, MPVOID, MPVOID);
}

void EntryField::Clear() {
  WinSendMsg(Handle(), EM_CLEAR, MPVOID, MPVOID);
}

}  // namespace quorvex
