// What a statement with a grammar of its own needs from the script reader it is part of.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/rescomp/lexer.h"

namespace rescomp {

struct TokenSource {
  // The next token; none after an error, which the reader has reported.
  std::function<std::optional<Token>()> take;
  // A number, or the value of a defined name; none after a reported error.
  std::function<std::optional<uint32_t>(const Token&, std::string_view what)> valueOf;
  // Reports an error at the token; returns false.
  std::function<bool(const Token&, std::string message)> fail;
  // The next token without taking it.
  std::function<const Token&()> peek;
};

}  // namespace rescomp
