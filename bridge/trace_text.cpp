#include "bridge/trace_text.h"

#include <algorithm>
#include <string>

namespace quorvex {
namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// Appends text escaped, at most budget of its bytes; the budget shrinks by what was taken.
void AppendEscaped(std::string& line, std::string_view text, size_t& budget) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text = text.substr(0, budget);
  budget -= text.size();
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (!IsControl(byte)) {
      line += c;
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += "\\x";
      line += kDigits[byte >> 4];
      line += kDigits[byte & 0xF];
    }
  }
}

// Where a URL's user information can end at the latest: it never holds a blank, a control
// byte, a quote or an angle bracket, and the query and fragment come after the host.
size_t AuthoritySearchEnd(std::string_view text, size_t start) {
  for (size_t i = start; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsControl(c) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '?' || c == '#')
      return i;
  }
  return text.size();
}

}  // namespace

void AppendTracedText(std::string& line, const char* text) {
  if (text == nullptr) return;
  std::string_view rest = text;
  size_t budget = kTracedTextLimit;
  // Every URL in the text, with or without a scheme, begins its authority after "//". The user
  // name ends at the first ':' before any '/', the password at the last '@' of the URL, so that
  // a '/' or '@' typed into a password is masked with it.
  size_t written = 0;
  for (size_t slashes = rest.find("//"); slashes != rest.npos; slashes = rest.find("//", slashes)) {
    size_t start = slashes + 2;
    size_t end = AuthoritySearchEnd(rest, start);
    size_t colon = rest.find_first_of(":/", start);
    slashes = start;
    if (colon >= end || rest[colon] != ':') continue;
    size_t at = rest.substr(0, end).rfind('@');
    if (at == rest.npos || at < colon) continue;
    AppendEscaped(line, rest.substr(written, colon + 1 - written), budget);
    if (budget == 0) break;
    line += "***";
    written = at;
    slashes = at;
  }
  if (budget > 0 && written == 0 && std::none_of(rest.begin(), rest.end(), [](char c) {
        return IsControl(static_cast<unsigned char>(c));
      })) {
    line += rest.substr(0, budget);
    budget -= std::min(budget, rest.size());
  } else {
    AppendEscaped(line, rest.substr(written), budget);
  }
  if (rest.size() > kTracedTextLimit)
    line += "[... cut, " + std::to_string(rest.size()) + " bytes in all]";
}

}  // namespace quorvex
