/*
 * Parses an accelerator table from the token stream (optional load options, then BEGIN, entries
 * and END) and builds its binary form: a header with the entry count and code page, followed by
 * one fixed-size record per entry giving its options, key and command. AccelTableReader holds only
 * a reference to the TokenSource. Every error is reported through its fail and ends the read with
 * nullopt. The entries are built in a separate buffer because the count they produce goes into the
 * header before them.
 */
#include <string>

#include "platform/bytes/pm_resources.h"
#include "platform/os2/pmres.h"
#include "tools/rescomp/pm_templates.h"

namespace rescomp {
namespace {

using pm_layout::AccelHeader;
using EntryLayout = pm_layout::AccelEntry;
constexpr uint32_t kMaxEntries = 0xFFFF;

class AccelTableReader {
 public:
  explicit AccelTableReader(const TokenSource& tokens) : t_(tokens) {}

  // Load options, then BEGIN entries END.
  std::optional<std::vector<uint8_t>> Read() {
    // Identifiers before BEGIN are load options; they are skipped and leave nothing in the output.
    while (t_.peek().kind == TokenKind::kIdentifier && t_.peek().text != "BEGIN")
      if (!t_.take()) return std::nullopt;
    std::optional<Token> begin = t_.take();
    if (!begin) return std::nullopt;
    if (!IsWord(*begin, "BEGIN")) {
      t_.fail(*begin, "expected BEGIN");
      return std::nullopt;
    }
    std::vector<uint8_t> entries;
    uint32_t count = 0;
    while (true) {
      std::optional<Token> key = t_.take();
      if (!key) return std::nullopt;
      if (IsWord(*key, "END")) break;
      // The check comes before the 65536th entry is parsed, so at most 0xFFFF entries are written.
      if (count == kMaxEntries) {
        t_.fail(*key, "more than 65535 accelerators");
        return std::nullopt;
      }
      if (!Entry(*key, entries)) return std::nullopt;
      ++count;
    }
    std::vector<uint8_t> bytes;
    byteio::PutField(bytes, 0, AccelHeader::kCount, count);
    byteio::PutField(bytes, 0, AccelHeader::kCodePage, pm_layout::kCodePage);
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    return bytes;
  }

 private:
  static bool IsWord(const Token& token, std::string_view word) {
    return token.kind == TokenKind::kIdentifier && token.text == word;
  }

  // key, command [, option]...: the key is a one-character string, a number or a defined name.
  bool Entry(const Token& key, std::vector<uint8_t>& entries) {
    std::optional<uint32_t> keyValue;
    if (key.kind == TokenKind::kString) {
      if (key.text.size() != 1) return t_.fail(key, "an accelerator's key string is one character");
      keyValue = uint8_t(key.text[0]);
    } else if (!(keyValue = t_.valueOf(key, "a key"))) {
      return false;
    }
    // Zero is refused; a string key gives its byte, from 1 to 255, so "A" is 65.
    if (*keyValue == 0 || *keyValue > 0xFFFF) return t_.fail(key, "key out of range");
    std::optional<Token> token;
    if (!TakeComma(t_) || !(token = t_.take())) return false;
    std::optional<uint32_t> command = t_.valueOf(*token, "a command id");
    if (!command) return false;
    if (*command > 0xFFFF) return t_.fail(*token, "command id out of range");
    uint32_t options = 0;
    // Options may be repeated and are ORed together, so a duplicate changes nothing.
    while (t_.peek().kind == TokenKind::kComma) {
      if (!t_.take() || !(token = t_.take())) return false;
      uint32_t option = OptionOf(*token);
      if (option == 0) return t_.fail(*token, "expected CHAR, VIRTUALKEY, SHIFT, CONTROL or ALT");
      options |= option;
    }
    if ((options & (AF_CHAR | AF_VIRTUALKEY)) == (AF_CHAR | AF_VIRTUALKEY))
      return t_.fail(key, "an accelerator is CHAR or VIRTUALKEY, not both");
    // Without VIRTUALKEY the key is a character: "x", 100, SHIFT gives AF_CHAR | AF_SHIFT.
    if ((options & AF_VIRTUALKEY) == 0) options |= AF_CHAR;
    // Each record is placed at the current end, so the entries keep their source order.
    const size_t at = entries.size();
    byteio::PutField(entries, at, EntryLayout::kOptions, options);
    byteio::PutField(entries, at, EntryLayout::kKey, *keyValue);
    byteio::PutField(entries, at, EntryLayout::kCommand, *command);
    return true;
  }

  static uint32_t OptionOf(const Token& token) {
    if (token.kind != TokenKind::kIdentifier) return 0;
    if (token.text == "CHAR") return AF_CHAR;
    if (token.text == "VIRTUALKEY") return AF_VIRTUALKEY;
    if (token.text == "SHIFT") return AF_SHIFT;
    if (token.text == "CONTROL") return AF_CONTROL;
    if (token.text == "ALT") return AF_ALT;
    return 0;
  }

  const TokenSource& t_;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadAccelTable(const TokenSource& tokens) {
  return AccelTableReader(tokens).Read();
}

}  // namespace rescomp
