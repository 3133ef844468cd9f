/*
 * Splits a resource script into tokens on demand. Each call to Lexer::Next skips blanks and
 * comments, then reads one comma, bar, number, string, directive word or name from the current
 * position. The position and line count live in the Lexer, so tokens must be pulled in order, and
 * each token records the line it began on. Number, String, Directive and Escape all advance that
 * same position. Any problem yields a kError token whose text is the message, and the end of input
 * yields a default kEnd token.
 */
#include "tools/rescomp/lexer.h"

#include <cctype>

namespace rescomp {
namespace {

bool IsNameStart(char c) {
  // Casting to uint8_t keeps bytes above 0x7F from reaching std::isalpha as negative values, which
  // the C character functions do not accept.
  return std::isalpha(uint8_t(c)) || c == '_';
}
bool IsNameChar(char c) {
  return std::isalnum(uint8_t(c)) || c == '_';
}

// Returns the digit's value in base 16, or -1 for any other character. Number also uses it for
// decimal digits, by rejecting values that are not below the base.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Token Lexer::Error(std::string message) const {
  Token token;
  token.kind = TokenKind::kError;
  token.text = std::move(message);
  token.line = line_;
  return token;
}

// Returns false with error set only for an unterminated block comment. Otherwise it stops at the
// first character that starts a token, or at the end.
bool Lexer::SkipSpaceAndComments(Token& error) {
  while (!AtEnd()) {
    char c = Peek();
    if (c == '\n') {
      // Newlines are counted here and inside block comments. A line comment stops just before its
      // newline, so that newline is counted on the next pass of this loop.
      ++line_;
      ++position_;
    } else if (std::isspace(uint8_t(c))) {
      ++position_;
    } else if (c == '/' && Peek(1) == '/') {
      while (!AtEnd() && Peek() != '\n') ++position_;
    } else if (c == '/' && Peek(1) == '*') {
      // The first line is remembered so that an unterminated comment is reported where it starts,
      // not at the end of input.
      int startLine = line_;
      position_ += 2;
      while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/')) {
        if (Peek() == '\n') ++line_;
        ++position_;
      }
      if (AtEnd()) {
        error = Error("unterminated comment");
        error.line = startLine;
        return false;
      }
      position_ += 2;
    } else {
      break;
    }
  }
  return true;
}

// Once the input is used up, this keeps returning kEnd with the last line, so callers may call it
// again safely.
Token Lexer::Next() {
  Token error;
  if (!SkipSpaceAndComments(error)) return error;
  Token token;
  token.line = line_;
  if (AtEnd()) return token;
  char c = Peek();
  if (c == ',') {
    ++position_;
    token.kind = TokenKind::kComma;
    return token;
  }
  if (c == '|') {
    ++position_;
    token.kind = TokenKind::kBar;
    return token;
  }
  // A minus binds to a number only when a digit follows at once, so "- 12" is an error at the '-'.
  // The value is negated modulo 2^32: "-1" gives 0xFFFFFFFF with isNegative set. An error token
  // from Number passes through unchanged.
  if (c == '-' && std::isdigit(uint8_t(Peek(1)))) {
    ++position_;
    Token number = Number();
    if (number.kind == TokenKind::kNumber) {
      number.number = uint32_t(0) - number.number;
      number.isNegative = true;
    }
    return number;
  }
  if (c == '"') return String();
  if (c == '#') return Directive();
  if (std::isdigit(uint8_t(c))) return Number();
  if (IsNameStart(c)) {
    size_t start = position_;
    while (!AtEnd() && IsNameChar(Peek())) ++position_;
    token.kind = TokenKind::kIdentifier;
    token.text = std::string(source_.substr(start, position_ - start));
    return token;
  }
  // The position is not advanced here, so calling Next again returns this same error.
  return Error(std::string("unexpected character '") + c + "'");
}

// The value is checked against UINT32_MAX after every digit. Before each multiply it is at most
// UINT32_MAX, and the base is at most 16, so the 64-bit arithmetic cannot wrap.
Token Lexer::Number() {
  Token token;
  token.kind = TokenKind::kNumber;
  token.line = line_;
  uint64_t value = 0;
  int base = 10;
  size_t digits = 0;
  if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
    base = 16;
    position_ += 2;
  }
  // HexValue also accepts a-f. The digit < base test is what ends a decimal number at a letter: in
  // "12ab" the loop stops at 'a'.
  for (int digit; !AtEnd() && (digit = HexValue(Peek())) >= 0 && digit < base; ++position_) {
    value = value * uint64_t(base) + uint64_t(digit);
    if (value > UINT32_MAX) return Error("number too large");
    ++digits;
  }
  if (Peek() == 'L' || Peek() == 'l') {
    token.isLong = true;
    ++position_;
  }
  // A name character right after the digits or the L, as in "12ab", is rejected rather than split
  // into two tokens. So is a bare "0x" with no digits.
  if (digits == 0 || IsNameChar(Peek())) return Error("malformed number");
  token.number = uint32_t(value);
  return token;
}

// Expects the position just past a backslash. It appends one decoded byte to bytes and returns
// true, or sets error and returns false.
bool Lexer::Escape(std::string& bytes, Token& error) {
  char c = Peek();
  ++position_;
  switch (c) {
    case 'a':
      bytes += '\a';
      return true;
    case 'b':
      bytes += '\b';
      return true;
    case 'f':
      bytes += '\f';
      return true;
    case 'n':
      bytes += '\n';
      return true;
    case 'r':
      bytes += '\r';
      return true;
    case 't':
      bytes += '\t';
      return true;
    case 'v':
      bytes += '\v';
      return true;
    case '\\':
    case '"':
    case '\'':
    case '?':
      bytes += c;
      return true;
    case 'x': {
      int value = 0;
      int count = 0;
      // At most two hex digits are read, so "\x414" gives 'A' followed by a literal '4'.
      for (int digit; count < 2 && (digit = HexValue(Peek())) >= 0; ++count, ++position_)
        value = value * 16 + digit;
      if (count == 0) {
        error = Error("\\x without hex digits");
        return false;
      }
      bytes += char(value);
      return true;
    }
    default:
      // Reads up to three octal digits, this one included, so "\101" is 65. Three digits can reach
      // 0777 = 511, which the check below rejects.
      if (c >= '0' && c <= '7') {
        int value = c - '0';
        for (int count = 1; count < 3 && Peek() >= '0' && Peek() <= '7'; ++count, ++position_)
          value = value * 8 + (Peek() - '0');
        if (value > 0xFF) {
          error = Error("octal escape out of range");
          return false;
        }
        bytes += char(value);
        return true;
      }
      error = Error(std::string("unknown escape \\") + c);
      return false;
  }
}

// A string cannot span lines. A newline or the end of input before the closing quote is an error,
// even right after a backslash.
Token Lexer::String() {
  Token token;
  token.kind = TokenKind::kString;
  token.line = line_;
  ++position_;  // opening quote
  while (true) {
    if (AtEnd() || Peek() == '\n') return Error("unterminated string");
    char c = Peek();
    ++position_;
    if (c == '"') return token;
    if (c != '\\') {
      token.text += c;
      continue;
    }
    if (AtEnd() || Peek() == '\n') return Error("unterminated string");
    Token error;
    if (!Escape(token.text, error)) return error;
  }
}

Token Lexer::Directive() {
  ++position_;  // '#'
  while (Peek() == ' ' || Peek() == '\t') ++position_;
  // Spaces and tabs between '#' and the word are allowed, so "# define" reads as define. The token
  // keeps the '#' line, because newlines were not skipped.
  size_t start = position_;
  while (!AtEnd() && IsNameChar(Peek())) ++position_;
  // A '#' followed by a non-name character, or by nothing, is an error.
  if (start == position_) return Error("'#' without a directive");
  Token token;
  token.kind = TokenKind::kDirective;
  token.text = std::string(source_.substr(start, position_ - start));
  token.line = line_;
  return token;
}

}  // namespace rescomp
