#include "text_control.h"

#include <algorithm>
#include <vector>

namespace quorvex {

std::string TextControl::Text() const {
  std::vector<char> text(size_t(TextLength()) + 1, '\0');
  LONG length = WinQueryWindowText(Handle(), LONG(text.size()), text.data());
  return std::string(text.data(), size_t(std::max(length, LONG(0))));
}

void TextControl::SetText(const std::string& text) {
  std::string kept = limit_ != 0 && text.size() > limit_ ? text.substr(0, limit_) : text;
  WinSetWindowText(Handle(), kept.c_str());
}

LONG TextControl::TextLength() const {
  return WinQueryWindowTextLength(Handle());
}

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

void MultiLineEdit::SetTextLimit(ULONG limit) {
  TextControl::SetTextLimit(limit);
  WinSendMsg(Handle(), MLM_SETTEXTLIMIT, MPFROMLONG(limit), MPVOID);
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
