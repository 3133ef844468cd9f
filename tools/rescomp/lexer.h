// Tokens of a resource script: names, numbers (a leading "-" negates), quoted strings, commas,
// "|" between style bits and "#" directives, with
// "//" and "/* */" comments skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rescomp {

enum class TokenKind { kEnd, kIdentifier, kNumber, kString, kComma, kBar, kDirective, kError };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // name, directive word, string bytes after escapes, or error message
  uint32_t number = 0;
  bool isLong = false;      // number written with the suffix L
  bool isNegative = false;  // number written with a leading "-" (kept as two's complement)
  int line = 1;
};

class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}
  Token Next();

 private:
  bool SkipSpaceAndComments(Token& error);
  Token Number();
  Token String();
  Token Directive();
  bool Escape(std::string& bytes, Token& error);
  Token Error(std::string message) const;
  bool AtEnd() const { return position_ >= source_.size(); }
  char Peek(size_t ahead = 0) const {
    return position_ + ahead < source_.size() ? source_[position_ + ahead] : '\0';
  }

  std::string_view source_;
  size_t position_ = 0;
  int line_ = 1;
};

}  // namespace rescomp
