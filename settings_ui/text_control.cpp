/*
 * Reads a control's window text into a buffer sized from its queried length, and sets it, cut to
 * limit_ characters when limit_ is nonzero.
 */
#include "settings_ui/text_control.h"

#include <algorithm>
#include <vector>

namespace quorvex {

std::string TextControl::Text() const {
  std::vector<char> text(size_t(TextLength()) + 1, '\0');
  LONG length = WinQueryWindowText(Handle(), LONG(text.size()), text.data());
  // A negative count from the query gives an empty string.
  return std::string(text.data(), size_t(std::max(length, LONG(0))));
}

void TextControl::SetText(const std::string& text) {
  std::string kept = limit_ != 0 && text.size() > limit_ ? text.substr(0, limit_) : text;
  WinSetWindowText(Handle(), kept.c_str());
}

LONG TextControl::TextLength() const {
  return WinQueryWindowTextLength(Handle());
}

}  // namespace quorvex
