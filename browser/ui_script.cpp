/*
 * Parses a UI script line by line into ScriptCommands and stops at the first bad line, giving its
 * number and a message. Each line goes through a LineReader, which hands out blank-separated or
 * double-quoted words and then the rest of the line. The first word picks the verb from kVerbs,
 * and ReadCommand fills the command's fields for that verb. Verbs whose last operand is the rest
 * of the line consume it, so the closing check for leftover words applies only to open and answer.
 */
#include "browser/ui_script.h"

#include <charconv>

namespace minibrowser {
namespace {

struct Verb {
  std::string_view name;
  ScriptVerb verb;
};

// Verb names match exactly, letter case included.
constexpr Verb kVerbs[] = {
    {"open", ScriptVerb::kOpen},         {"page", ScriptVerb::kPage},
    {"select", ScriptVerb::kSelect},     {"press", ScriptVerb::kPress},
    {"type", ScriptVerb::kType},         {"answer", ScriptVerb::kAnswer},
    {"snapshot", ScriptVerb::kSnapshot}, {"check", ScriptVerb::kCheck},
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Blanks are only spaces and tabs. A carriage return is dropped only at the end, so lines ending
// in CR LF read the same as those ending in LF.
std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The reading position within one line.
class LineReader {
 public:
  // The line is trimmed once here; Word trims again after each word, so AtEnd is true exactly when
  // nothing but blanks remains.
  explicit LineReader(std::string_view line) : rest_(TrimmedBlanks(line)) {}

  bool AtEnd() const { return rest_.empty(); }

  // A word, or a text in double quotes; none at the end of the line or at an open quote.
  std::optional<std::string> Word() {
    if (rest_.empty()) return std::nullopt;
    std::string word;
    if (rest_.front() == '"') {
      size_t close = rest_.find('"', 1);
      // An unclosed quote yields no word and leaves rest_ untouched, which lets ParseScript tell
      // it from the end of the line through AtEnd.
      if (close == std::string_view::npos) return std::nullopt;
      // Quoted text keeps its blanks and has no escapes; in "a b"c the word is "a b" and c is left
      // for the next word.
      word = rest_.substr(1, close - 1);
      rest_.remove_prefix(close + 1);
    } else {
      size_t end = 0;
      while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
      word = rest_.substr(0, end);
      rest_.remove_prefix(end);
    }
    rest_ = TrimmedBlanks(rest_);
    return word;
  }

  // The rest of the line, without its quotes when it is quoted as a whole.
  std::string Rest() {
    std::string_view rest = rest_;
    rest_ = {};
    // Quotes are removed only when they enclose the whole rest: a quoted " hi " keeps its blanks,
    // two quotes give an empty text, and a single quote character stays as it is.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
      rest = rest.substr(1, rest.size() - 2);
    return std::string(rest);
  }

 private:
  std::string_view rest_;
};

// Accepts only a whole positive decimal number: "3" gives 3, while "3x", "0", "-2" and "" give
// none.
std::optional<int> Number(const std::string& word) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value <= 0) return std::nullopt;
  return value;
}

// The command of one line, or what is wrong with it.
std::optional<std::string> ReadCommand(ScriptVerb verb, LineReader& reader,
                                       ScriptCommand& command) {
  command.verb = verb;
  switch (verb) {
    case ScriptVerb::kOpen: {
      std::optional<std::string> word = reader.Word();
      std::optional<int> number = word ? Number(*word) : std::nullopt;
      if (!number) return "open needs an instance number: open N [button|menu|about]";
      command.instance = *number;
      // A missing second word means button.
      std::string how = reader.Word().value_or("button");
      if (how == "button") {
        command.openBy = OpenBy::kButton;
      } else if (how == "menu") {
        command.openBy = OpenBy::kMenu;
      } else if (how == "about") {
        command.openBy = OpenBy::kAboutMenu;
      } else {
        return "open " + std::to_string(*number) + " takes button, menu or about, not " + how;
      }
      break;
    }
    case ScriptVerb::kPage:
    case ScriptVerb::kPress:
      command.target = reader.Rest();
      if (command.target.empty())
        return std::string(verb == ScriptVerb::kPage ? "page needs a tab text"
                                                     : "press needs a button text");
      return std::nullopt;
    case ScriptVerb::kAnswer: {
      command.target = reader.Word().value_or("");
      bool known = false;
      // Answers match exactly, in lower case.
      for (const char* answer : {"yes", "no", "cancel", "ok"}) known |= command.target == answer;
      if (!known) return "answer takes yes, no, cancel or ok";
      break;
    }
    case ScriptVerb::kSnapshot: {
      std::optional<std::string> window = reader.Word();
      if (window == "window") {
        std::optional<std::string> word = reader.Word();
        std::optional<int> number = word ? Number(*word) : std::nullopt;
        if (!number) return "snapshot window needs an instance number";
        command.instance = *number;
      } else if (window && !window->empty()) {
        command.target = *window;
      } else {
        return "snapshot needs a window: a dialog's title or window N";
      }
      command.text = reader.Rest();
      if (command.text.empty()) return "snapshot needs a file name";
      return std::nullopt;
    }
    case ScriptVerb::kSelect:
    case ScriptVerb::kType:
    case ScriptVerb::kCheck: {
      std::optional<std::string> control = reader.Word();
      if (!control || control->empty()) return "a control is needed: its id or its label";
      command.target = *control;
      command.text = reader.Rest();
      // type and check accept an empty text; only select needs one.
      if (verb == ScriptVerb::kSelect && command.text.empty()) return "select needs an item";
      return std::nullopt;
    }
  }
  return reader.AtEnd() ? std::nullopt : std::optional<std::string>("too many words");
}

}  // namespace

ParsedScript ParseScript(std::string_view script) {
  ParsedScript parsed;
  int number = 0;
  // Lines are numbered from 1. A final newline adds no extra empty line, because the loop ends
  // once start passes the last character.
  for (size_t start = 0; start < script.size();) {
    ++number;
    size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    LineReader reader(script.substr(start, end - start));
    start = end + 1;
    std::optional<std::string> name = reader.Word();
    // No word although the line still has text can only mean an unclosed quote.
    if (!name && !reader.AtEnd()) {
      parsed.error = ScriptError{number, "a double quote is not closed"};
      return parsed;
    }
    // A first word starting with "#" makes the whole line a comment, even with no blank after the
    // "#".
    if (!name || name->starts_with("#")) continue;
    const Verb* verb = nullptr;
    for (const Verb& candidate : kVerbs)
      if (candidate.name == *name) verb = &candidate;
    if (verb == nullptr) {
      parsed.error = ScriptError{number, "unknown command \"" + *name + "\""};
      return parsed;
    }
    ScriptCommand command;
    command.line = number;
    if (std::optional<std::string> wrong = ReadCommand(verb->verb, reader, command)) {
      parsed.error = ScriptError{number, *wrong};
      return parsed;
    }
    parsed.commands.push_back(std::move(command));
  }
  return parsed;
}

}  // namespace minibrowser
