/*
 * Reads style expressions and the comma between arguments for the statement readers; when the
 * TokenSource gives none, its error is already reported, so these only return failure.
 */
#include "tools/rescomp/pm_templates.h"

namespace rescomp {

std::optional<StyleBits> ReadStyleBits(const TokenSource& tokens) {
  StyleBits bits;
  while (true) {
    std::optional<Token> token = tokens.take();
    if (!token) return std::nullopt;
    bool remove = token->kind == TokenKind::kIdentifier && token->text == "NOT";
    // NOT covers one term only: "A | NOT B | C" sets A and C and clears B.
    if (remove && !(token = tokens.take())) return std::nullopt;
    std::optional<uint32_t> value = tokens.valueOf(*token, "a style");
    if (!value) return std::nullopt;
    (remove ? bits.clear : bits.set) |= *value;
    if (tokens.peek().kind != TokenKind::kBar) return bits;
    if (!tokens.take()) return std::nullopt;
  }
}

bool TakeComma(const TokenSource& tokens) {
  std::optional<Token> token = tokens.take();
  if (!token) return false;
  return token->kind == TokenKind::kComma || tokens.fail(*token, "expected ','");
}

}  // namespace rescomp
