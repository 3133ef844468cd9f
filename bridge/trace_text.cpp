#include "bridge/trace_text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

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

// Where a word of a text ends: URLs never hold these.
bool IsWordEnd(unsigned char c) {
  return IsControl(c) || c == ' ' || c == '"' || c == '<' || c == '>';
}

// Where a URL's user information can end at the latest: the query and fragment come after the
// host.
size_t AuthoritySearchEnd(std::string_view text, size_t start) {
  for (size_t i = start; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsWordEnd(c) || c == '?' || c == '#') return i;
  }
  return text.size();
}

bool IsUserNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("-._~%!$&'()*+,;=").find(c) != std::string_view::npos;
}

// A password to mask: the bytes from just after the user name's ':' up to the '@'.
struct Password {
  size_t start;
  size_t end;
};

// The password of the user information at start ("user:password@host"), when there is one. The
// user name ends at the first ':', the password at the last '@' before the URL's end, so that a
// '/' or '@' typed into a password is masked with it.
std::optional<Password> PasswordAt(std::string_view text, size_t start) {
  size_t end = AuthoritySearchEnd(text, start);
  size_t colon = start;
  while (colon < end && IsUserNameCharacter(text[colon])) ++colon;
  if (colon == start || colon >= end || text[colon] != ':') return std::nullopt;
  // "http://..." is a scheme, whose URL has its user information after the "//".
  if (text.substr(colon + 1, 2) == "//") return std::nullopt;
  size_t at = text.substr(0, end).rfind('@');
  if (at == text.npos || at < colon) return std::nullopt;
  return Password{colon + 1, at};
}

// Every password in the text, in order: after each "//" (a URL with or without a scheme), and at
// the start of each word ("user:password@host/" typed without one).
std::vector<Password> PasswordsIn(std::string_view text) {
  std::vector<Password> found;
  size_t next = 0;  // passwords do not overlap
  for (size_t i = 0; i < text.size(); ++i) {
    bool authority = i >= 2 && text[i - 2] == '/' && text[i - 1] == '/';
    bool wordStart = i == 0 || IsWordEnd(static_cast<unsigned char>(text[i - 1]));
    if (i < next || !(authority || wordStart)) continue;
    if (std::optional<Password> password = PasswordAt(text, i)) {
      found.push_back(*password);
      next = password->end;
    }
  }
  return found;
}

}  // namespace

void AppendTracedText(std::string& line, const char* text) {
  if (text == nullptr) return;
  std::string_view rest = text;
  size_t budget = kTracedTextLimit;
  // Passwords are found in the whole text, so that one cut at the limit is still masked.
  std::vector<Password> passwords = PasswordsIn(rest);
  size_t written = 0;
  for (const Password& password : passwords) {
    AppendEscaped(line, rest.substr(written, password.start - written), budget);
    if (budget == 0) break;
    line += "***";
    written = password.end;
  }
  if (budget > 0) AppendEscaped(line, rest.substr(written), budget);
  if (rest.size() > kTracedTextLimit)
    line += "[... cut, " + std::to_string(rest.size()) + " bytes in all]";
}

}  // namespace quorvex
