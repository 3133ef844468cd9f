#include "tools/rescomp/version_info.h"

#include <array>
#include <utility>

namespace rescomp {
namespace {

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr uint32_t kFixedInfoStructureVersion = 0x00010000;
constexpr uint16_t kBinaryType = 0;
constexpr uint16_t kTextType = 1;
constexpr uint32_t kMaxWord = 0xFFFF;
constexpr size_t kMaxBlockLength = 0xFFFF;
constexpr int kMaxBlockDepth = 16;

// VS_FIXEDFILEINFO in its order, without the signature and structure version in front and the
// file date (always zero) behind.
enum FixedField {
  kFileVersionHigh,
  kFileVersionLow,
  kProductVersionHigh,
  kProductVersionLow,
  kFileFlagsMask,
  kFileFlags,
  kFileOs,
  kFileType,
  kFileSubtype,
  kFixedFieldCount
};

// A block or a value of the resource, in script order. Text values count UTF-16 units with
// their NUL in wValueLength, binary values count bytes.
struct Node {
  Token where;
  std::u16string key;
  uint16_t type = kTextType;
  std::vector<uint8_t> value;
  size_t valueLength = 0;
  std::vector<Node> children;
};

// Scripts are UTF-8 and version resources UTF-16; none for bytes that are not UTF-8.
std::optional<std::u16string> Utf16(std::string_view text) {
  std::u16string units;
  for (size_t i = 0; i < text.size();) {
    uint8_t lead = uint8_t(text[i]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || length > text.size() - i) return std::nullopt;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      uint8_t next = uint8_t(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::array<uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return std::nullopt;
    if (code >= 0x10000) {
      code -= 0x10000;
      units += char16_t(0xD800 + (code >> 10));
      units += char16_t(0xDC00 + (code & 0x3FF));
    } else {
      units += char16_t(code);
    }
    i += length;
  }
  return units;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void PutLong(std::vector<uint8_t>& out, uint32_t value) {
  PutWord(out, value & 0xFFFF);
  PutWord(out, value >> 16);
}

void PutText(std::vector<uint8_t>& out, const std::u16string& text) {
  for (char16_t unit : text) PutWord(out, unit);
  PutWord(out, 0);
}

// Offsets are counted from the start of the resource, which the loader keeps 32-bit aligned.
void Align(std::vector<uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// Parses the statement from the script reader's tokens.
class VersionInfoReader {
 public:
  explicit VersionInfoReader(const TokenSource& tokens) : tokens_(tokens) {}

  std::optional<std::vector<uint8_t>> Read() {
    std::array<uint32_t, kFixedFieldCount> fixed{};
    std::optional<Token> begin = FixedInfo(fixed);
    if (!begin) return std::nullopt;
    Node root;
    root.where = *begin;
    root.key = u"VS_VERSION_INFO";
    root.type = kBinaryType;
    PutLong(root.value, kFixedInfoSignature);
    PutLong(root.value, kFixedInfoStructureVersion);
    for (uint32_t field : fixed) PutLong(root.value, field);
    PutLong(root.value, 0);  // file date, high
    PutLong(root.value, 0);  // file date, low
    root.valueLength = root.value.size();
    if (!Children(root, 0)) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!Emit(root, bytes)) return std::nullopt;
    return bytes;
  }

 private:
  std::optional<Token> Take() { return tokens_.take(); }

  // Takes the comma that continues a list; false at the list's end.
  bool TakeComma() { return tokens_.peek().kind == TokenKind::kComma && Take(); }

  static bool IsWord(const Token& token, std::string_view word) {
    return token.kind == TokenKind::kIdentifier && token.text == word;
  }

  // Fixed-info statements up to BEGIN; gives the BEGIN token.
  std::optional<Token> FixedInfo(std::array<uint32_t, kFixedFieldCount>& fixed) {
    static constexpr std::pair<std::string_view, FixedField> kSingleValues[] = {
        {"FILEFLAGSMASK", kFileFlagsMask},
        {"FILEFLAGS", kFileFlags},
        {"FILEOS", kFileOs},
        {"FILETYPE", kFileType},
        {"FILESUBTYPE", kFileSubtype}};
    while (true) {
      std::optional<Token> token = Take();
      if (!token) return std::nullopt;
      if (IsWord(*token, "BEGIN")) return token;
      bool known = false;
      if (IsWord(*token, "FILEVERSION") || IsWord(*token, "PRODUCTVERSION")) {
        FixedField high = token->text == "FILEVERSION" ? kFileVersionHigh : kProductVersionHigh;
        if (!Version(fixed[high], fixed[high + 1])) return std::nullopt;
        known = true;
      }
      for (const auto& [word, field] : kSingleValues) {
        if (!IsWord(*token, word)) continue;
        std::optional<Token> valueToken = Take();
        if (!valueToken) return std::nullopt;
        std::optional<uint32_t> value = tokens_.valueOf(*valueToken, "a number");
        if (!value) return std::nullopt;
        fixed[field] = *value;
        known = true;
      }
      if (!known) {
        tokens_.fail(*token, "expected a fixed-info statement or BEGIN in VERSIONINFO");
        return std::nullopt;
      }
    }
  }

  // Up to four 16-bit parts "a,b,c,d", the first two in the high, the last two in the low long.
  bool Version(uint32_t& high, uint32_t& low) {
    std::array<uint32_t, 4> parts{};
    for (size_t count = 0;; ++count) {
      std::optional<Token> token = Take();
      if (!token) return false;
      if (count == parts.size()) return tokens_.fail(*token, "a version has at most four parts");
      std::optional<uint32_t> part = tokens_.valueOf(*token, "a version part");
      if (!part) return false;
      if (*part > kMaxWord) return tokens_.fail(*token, "version part does not fit in 16 bits");
      parts[count] = *part;
      if (!TakeComma()) break;
    }
    high = parts[0] << 16 | parts[1];
    low = parts[2] << 16 | parts[3];
    return true;
  }

  // BLOCK and VALUE statements up to the END that closes parent.
  bool Children(Node& parent, int depth) {
    while (true) {
      std::optional<Token> token = Take();
      if (!token) return false;
      if (IsWord(*token, "END")) return true;
      Node child;
      child.where = *token;
      if (!IsWord(*token, "BLOCK") && !IsWord(*token, "VALUE"))
        return tokens_.fail(*token, "expected BLOCK, VALUE or END");
      if (!Key(child)) return false;
      if (IsWord(*token, "BLOCK")) {
        if (depth + 1 >= kMaxBlockDepth) return tokens_.fail(*token, "blocks nested too deeply");
        std::optional<Token> begin = Take();
        if (!begin) return false;
        if (!IsWord(*begin, "BEGIN")) return tokens_.fail(*begin, "expected BEGIN");
        if (!Children(child, depth + 1)) return false;
      } else if (!Value(child)) {
        return false;
      }
      parent.children.push_back(std::move(child));
    }
  }

  bool Key(Node& node) {
    std::optional<Token> token = Take();
    if (!token) return false;
    if (token->kind != TokenKind::kString) return tokens_.fail(*token, "expected a quoted name");
    std::optional<std::u16string> key = Utf16(token->text);
    if (!key) return tokens_.fail(*token, "name is not UTF-8");
    node.key = std::move(*key);
    return true;
  }

  // ", item, item ...": one string (text with its NUL), or numbers (16-bit words, 32 bits with
  // L), as a Win32 resource script writes them.
  bool Value(Node& node) {
    std::optional<Token> comma = Take();
    if (!comma) return false;
    if (comma->kind != TokenKind::kComma) return tokens_.fail(*comma, "expected ',' after name");
    std::optional<Token> token = Take();
    if (!token) return false;
    if (token->kind == TokenKind::kString) {
      std::optional<std::u16string> text = Utf16(token->text);
      if (!text) return tokens_.fail(*token, "text is not UTF-8");
      PutText(node.value, *text);
      node.valueLength = text->size() + 1;
      if (tokens_.peek().kind == TokenKind::kComma)
        return tokens_.fail(tokens_.peek(), "a text value is one string");
      return true;
    }
    node.type = kBinaryType;
    while (true) {
      if (token->kind == TokenKind::kString)
        return tokens_.fail(*token, "a value holds one string or numbers, not both");
      std::optional<uint32_t> number = tokens_.valueOf(*token, "a value");
      if (!number) return false;
      if (token->isLong) {
        PutLong(node.value, *number);
      } else if (*number > kMaxWord) {
        return tokens_.fail(*token, "number does not fit in 16 bits; write it with L for 32 bits");
      } else {
        PutWord(node.value, *number);
      }
      if (!TakeComma()) break;
      token = Take();
      if (!token) return false;
    }
    node.valueLength = node.value.size();
    return true;
  }

  // Header (wLength, wValueLength, wType), key and NUL, padding, value, then each child from a
  // 32-bit boundary. wLength covers the padding between children but none after the last.
  bool Emit(const Node& node, std::vector<uint8_t>& out) {
    size_t start = out.size();
    PutWord(out, 0);
    PutWord(out, uint32_t(node.valueLength));
    PutWord(out, node.type);
    PutText(out, node.key);
    Align(out);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const Node& child : node.children) {
      Align(out);
      if (!Emit(child, out)) return false;
    }
    size_t length = out.size() - start;
    if (length > kMaxBlockLength || node.valueLength > kMaxBlockLength)
      return tokens_.fail(node.where, "version block longer than 65535 bytes");
    out[start] = uint8_t(length);
    out[start + 1] = uint8_t(length >> 8);
    return true;
  }

  const TokenSource& tokens_;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadVersionInfo(const TokenSource& tokens) {
  return VersionInfoReader(tokens).Read();
}

}  // namespace rescomp
