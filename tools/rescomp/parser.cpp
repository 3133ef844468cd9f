/*
 * Compiles a resource script, and the files it includes, into resources plus the list of files
 * read. CompileScript creates one Compilation holding the defined names, the resources keyed by
 * type and id, the string table entries, the dependencies and the first error. Each file gets a
 * FileParser with its own Lexer, and #include runs a nested FileParser on the same Compilation.
 * Strings become string bundle resources only after the whole script has parsed. Every failing
 * step records its error and returns false or an empty optional, so the first error ends the
 * compilation.
 */
#include "tools/rescomp/parser.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/bytes/pm_resources.h"
#include "tools/rescomp/lexer.h"
#include "tools/rescomp/pm_templates.h"
#include "tools/rescomp/version_info.h"

namespace rescomp {
namespace {

// The script itself is depth 0, so an include chain may reach 16 files below it.
constexpr int kMaxIncludeDepth = 16;
constexpr uint32_t kMaxId = 0xFFFF;
constexpr uint32_t kMaxWord = 0xFFFF;
// A string's length byte counts its text and the NUL after it.
using pm_layout::StringBundle;

struct Location {
  std::string file;
  int line = 0;
};

// State shared by the script and the files it includes.
struct Compilation {
  Compilation(const FileReader& reader, const std::vector<std::string>& folders)
      : readFile(reader), includeFolders(folders) {}

  const FileReader& readFile;
  const std::vector<std::string>& includeFolders;
  // Names known before any #define. A script may #define one of them again only with the same
  // value.
  std::map<std::string, uint32_t> defines = {
      {"RT_POINTER", 1}, {"RT_BITMAP", 2},   {"RT_MENU", 3},       {"RT_DIALOG", 4},
      {"RT_STRING", 5},  {"RT_FONTDIR", 6},  {"RT_FONT", 7},       {"RT_ACCELTABLE", 8},
      {"RT_RCDATA", 9},  {"RT_MESSAGE", 10}, {"RT_DLGINCLUDE", 11}};
  // Keying by (type, id) rejects a duplicate pair, and the final list comes out sorted by type,
  // then id, not in script order.
  std::map<std::pair<uint32_t, uint32_t>, Resource> resources;
  // String table entries by id, with their text and the place they were written.
  std::map<uint32_t, std::pair<std::string, Location>> strings;
  std::vector<std::string> dependencies;
  std::optional<CompileError> error;

  // Only the first error is kept. It always returns false, so callers can write return Fail(...).
  bool Fail(const Location& where, std::string message) {
    if (!error) error = CompileError{where.file, where.line, std::move(message)};
    return false;
  }

  // The linear search keeps the first-read order with no repeats; the lists are short.
  void AddDependency(const std::string& path) {
    if (std::find(dependencies.begin(), dependencies.end(), path) == dependencies.end())
      dependencies.push_back(path);
  }

  bool AddResource(uint32_t type, uint32_t id, std::vector<uint8_t> bytes, const Location& where) {
    auto [entry, added] = resources.try_emplace({type, id}, Resource{type, id, std::move(bytes)});
    if (!added)
      return Fail(where,
                  "duplicate resource type " + std::to_string(type) + " id " + std::to_string(id));
    return true;
  }
};

// Reads one file of the script: statements and directives.
class FileParser {
 public:
  FileParser(Compilation& compilation, std::string path, std::string_view source, int depth)
      : c_(compilation), path_(std::move(path)), lexer_(source), depth_(depth) {}

  // A name starts a statement, a directive word a directive, and a number an id-first VERSIONINFO.
  // Returns true only on reaching the end of this file.
  bool Run() {
    while (true) {
      std::optional<Token> token = Take();
      if (!token) return false;
      if (token->kind == TokenKind::kEnd) return true;
      bool ok = token->kind == TokenKind::kIdentifier  ? Statement(*token)
                : token->kind == TokenKind::kDirective ? Directive(*token)
                : token->kind == TokenKind::kNumber    ? IdFirstStatement(*token)
                                                       : Fail(*token, "expected a statement");
      if (!ok) return false;
    }
  }

 private:
  Location At(const Token& token) const { return {path_, token.line}; }
  bool Fail(const Token& token, std::string message) { return c_.Fail(At(token), message); }

  // Hands out Peek's lookahead if there is one. Lexer error tokens become a recorded failure here,
  // so callers of Take never see kError.
  std::optional<Token> Take() {
    Token token = lookahead_ ? std::move(*lookahead_) : lexer_.Next();
    lookahead_.reset();
    if (token.kind == TokenKind::kError) {
      Fail(token, token.text);
      return std::nullopt;
    }
    return token;
  }

  // Unlike Take, this may return a kError token; it stays in the lookahead until Take reports it.
  const Token& Peek() {
    if (!lookahead_) lookahead_ = lexer_.Next();
    return *lookahead_;
  }

  static bool IsWord(const Token& token, std::string_view word) {
    return token.kind == TokenKind::kIdentifier && token.text == word;
  }

  // A number token gives its value as written. A name is resolved through the defines, so after
  // #define X 5 the token X yields 5, and an unknown name fails.
  std::optional<uint32_t> ValueOf(const Token& token, std::string_view what) {
    if (token.kind == TokenKind::kNumber) return token.number;
    if (token.kind == TokenKind::kIdentifier) {
      auto found = c_.defines.find(token.text);
      if (found != c_.defines.end()) return found->second;
      Fail(token, "undefined name " + token.text);
      return std::nullopt;
    }
    Fail(token, "expected " + std::string(what));
    return std::nullopt;
  }

  std::optional<uint32_t> Id(std::string_view what) {
    std::optional<Token> token = Take();
    if (!token) return std::nullopt;
    std::optional<uint32_t> value = ValueOf(*token, what);
    // A written "-1" is 0xFFFFFFFF, so it fails this range check.
    if (value && *value > kMaxId) {
      Fail(*token, std::string(what) + " out of range");
      return std::nullopt;
    }
    return value;
  }

  bool ExpectWord(std::string_view word) {
    std::optional<Token> token = Take();
    if (!token) return false;
    return IsWord(*token, word) || Fail(*token, "expected " + std::string(word));
  }

  // A file named in the script, relative to the folder of the file that names it.
  std::string PathOf(const std::string& name) const {
    // Backslashes become '/' first. So with path_ "ui/app.rc", the name "icons\\x.bmp" resolves to
    // "ui/icons/x.bmp".
    std::string written = name;
    std::replace(written.begin(), written.end(), '\\', '/');
    std::filesystem::path path(written);
    if (path.is_relative()) path = std::filesystem::path(path_).parent_path() / path;
    return path.lexically_normal().string();
  }

  std::optional<std::vector<uint8_t>> FileBytes(const Token& nameToken) {
    std::string path = PathOf(nameToken.text);
    std::optional<std::string> contents = c_.readFile(path);
    if (!contents) {
      Fail(nameToken, "cannot read file '" + nameToken.text + "'");
      return std::nullopt;
    }
    // Only a file that was actually read becomes a dependency.
    c_.AddDependency(path);
    return std::vector<uint8_t>(contents->begin(), contents->end());
  }

  std::optional<std::vector<uint8_t>> QuotedFile() {
    std::optional<Token> token = Take();
    if (!token) return std::nullopt;
    if (token->kind != TokenKind::kString) {
      Fail(*token, "expected a quoted file name");
      return std::nullopt;
    }
    return FileBytes(*token);
  }

  bool FileResource(uint32_t type, uint32_t id, const Location& where) {
    std::optional<std::vector<uint8_t>> bytes = QuotedFile();
    return bytes && c_.AddResource(type, id, std::move(*bytes), where);
  }

  bool Statement(const Token& keyword) {
    const std::string& word = keyword.text;
    if (word == "RCDATA") return DataStatement(keyword);
    if (word == "RESOURCE") {
      std::optional<uint32_t> type = Id("resource type");
      if (!type) return false;
      std::optional<uint32_t> id = Id("resource id");
      return id && FileResource(*type, *id, At(keyword));
    }
    if (word == "BITMAP") {
      std::optional<uint32_t> id = Id("resource id");
      return id && FileResource(kBitmapType, *id, At(keyword));
    }
    if (word == "STRINGTABLE") return StringTable();
    if (word == "VERSIONINFO") return VersionInfoStatement(keyword);
    if (word == "DLGTEMPLATE") return TemplateStatement(keyword, kDialogType, ReadDialogTemplate);
    if (word == "MENU") return TemplateStatement(keyword, kMenuType, ReadMenu);
    if (word == "ACCELTABLE") return TemplateStatement(keyword, kAccelTableType, ReadAccelTable);
    return Fail(keyword, "unsupported statement " + word);
  }

  // RCDATA id "file"  or  RCDATA id BEGIN item, item ... END
  bool DataStatement(const Token& keyword) {
    std::optional<uint32_t> id = Id("resource id");
    if (!id) return false;
    // A quoted string right after the id names a file. Peek leaves it in place for QuotedFile to
    // take.
    if (Peek().kind == TokenKind::kString) return FileResource(kDataType, *id, At(keyword));
    if (!ExpectWord("BEGIN")) return false;
    std::vector<uint8_t> bytes;
    std::optional<Token> token = Take();
    if (!token) return false;
    // BEGIN END with nothing between gives an empty resource. Otherwise items need commas between
    // them, and a trailing comma before END fails in Item.
    if (!IsWord(*token, "END")) {
      while (true) {
        if (!Item(*token, bytes)) return false;
        token = Take();
        if (!token) return false;
        if (IsWord(*token, "END")) break;
        if (token->kind != TokenKind::kComma) return Fail(*token, "expected ',' or END");
        token = Take();
        if (!token) return false;
      }
    }
    return c_.AddResource(kDataType, *id, std::move(bytes), At(keyword));
  }

  // VERSIONINFO id ...: a Win32 version resource, kept as RCDATA.
  bool VersionInfoStatement(const Token& keyword) {
    std::optional<uint32_t> id = Id("resource id");
    return id && VersionInfo(*id, keyword);
  }

  // id VERSIONINFO ...: the order of Win32 resource scripts, so that one script serves our
  // modules and a Win32 resource compiler alike.
  bool IdFirstStatement(const Token& idToken) {
    // The lexer gives "-1" as 0xFFFFFFFF, so a negative id fails here too.
    if (idToken.number > kMaxId) return Fail(idToken, "resource id out of range");
    std::optional<Token> keyword = Take();
    if (!keyword) return false;
    if (!IsWord(*keyword, "VERSIONINFO"))
      return Fail(*keyword, "expected VERSIONINFO after a resource id");
    return VersionInfo(idToken.number, *keyword);
  }

  bool VersionInfo(uint32_t id, const Token& keyword) {
    // ReadVersionInfo consumes the rest of the statement through this parser's tokens.
    std::optional<std::vector<uint8_t>> bytes = ReadVersionInfo(Tokens());
    return bytes && c_.AddResource(kDataType, id, std::move(*bytes), At(keyword));
  }

  // DLGTEMPLATE id ..., MENU id ... and ACCELTABLE id ...: PM dialog templates, menus and
  // accelerator tables.
  bool TemplateStatement(const Token& keyword, uint32_t type,
                         std::optional<std::vector<uint8_t>> (*read)(const TokenSource&)) {
    std::optional<uint32_t> id = Id("resource id");
    if (!id) return false;
    std::optional<std::vector<uint8_t>> bytes = read(Tokens());
    return bytes && c_.AddResource(type, *id, std::move(*bytes), At(keyword));
  }

  // Wraps this parser's Take, ValueOf, Fail and Peek in lambdas capturing this, so template
  // readers share its lookahead, defines and error recording. The result must not outlive this
  // FileParser.
  TokenSource Tokens() {
    return {[this] { return Take(); },
            [this](const Token& token, std::string_view what) { return ValueOf(token, what); },
            [this](const Token& token, std::string message) { return Fail(token, message); },
            [this]() -> const Token& { return Peek(); }};
  }

  // A string (its bytes), a number (a 16-bit word, or 32 bits with L; little-endian) or
  // FILE "name" (the file's bytes).
  bool Item(const Token& token, std::vector<uint8_t>& bytes) {
    if (token.kind == TokenKind::kString) {
      bytes.insert(bytes.end(), token.text.begin(), token.text.end());
      return true;
    }
    if (IsWord(token, "FILE")) {
      std::optional<std::vector<uint8_t>> contents = QuotedFile();
      if (!contents) return false;
      bytes.insert(bytes.end(), contents->begin(), contents->end());
      return true;
    }
    if (IsWord(token, "END")) return Fail(token, "expected an item before END");
    std::optional<uint32_t> value = ValueOf(token, "an item");
    if (!value) return false;
    // Without L, 0x1234 is written as 0x34 0x12. A written -1 is 0xFFFFFFFF, so it needs "-1L",
    // which gives FF FF FF FF.
    size_t width = token.isLong ? 4 : 2;
    if (width == 2 && *value > kMaxWord)
      return Fail(token, "number does not fit in 16 bits; write it with L for 32 bits");
    for (size_t i = 0; i < width; ++i) bytes.push_back(uint8_t(*value >> (8 * i)));
    return true;
  }

  // STRINGTABLE BEGIN id, "text" ... END
  bool StringTable() {
    if (!ExpectWord("BEGIN")) return false;
    while (true) {
      std::optional<Token> token = Take();
      if (!token) return false;
      if (IsWord(*token, "END")) return true;
      std::optional<uint32_t> id = ValueOf(*token, "a string id");
      if (!id) return false;
      if (*id > kMaxId) return Fail(*token, "string id out of range");
      // The comma between id and text is optional.
      if (Peek().kind == TokenKind::kComma && !Take()) return false;
      std::optional<Token> text = Take();
      if (!text) return false;
      if (text->kind != TokenKind::kString) return Fail(*text, "expected a quoted string");
      // The limit matters because AddStringBundles stores the text size plus one in a single
      // length byte.
      if (text->text.size() > StringBundle::kMaxTextLength)
        return Fail(*text, "string longer than 254 bytes");
      if (!c_.strings.try_emplace(*id, text->text, At(*token)).second)
        return Fail(*token, "duplicate string id " + std::to_string(*id));
    }
  }

  // The next token, which must lie on the directive's own line.
  std::optional<Token> TakeOnLine(const Token& directive, std::string_view what) {
    // A directive's arguments must sit on its own line; a token on a later line, or the end of
    // input, counts as missing. The peeked token stays for the next statement.
    if (Peek().line != directive.line || Peek().kind == TokenKind::kEnd) {
      Fail(directive, "#" + directive.text + " needs " + std::string(what));
      return std::nullopt;
    }
    return Take();
  }

  bool Directive(const Token& directive) {
    if (directive.text == "define") return Define(directive);
    if (directive.text == "include") return Include(directive);
    if (directive.text == "pragma") {
      // "#pragma once" of a header shared with C++ sources means nothing here.
      while (Peek().line == directive.line && Peek().kind != TokenKind::kEnd)
        if (!Take()) return false;
      return true;
    }
    return Fail(directive, "unsupported directive #" + directive.text);
  }

  // #define NAME value
  bool Define(const Token& directive) {
    std::optional<Token> name = TakeOnLine(directive, "a name");
    if (!name) return false;
    if (name->kind != TokenKind::kIdentifier) return Fail(*name, "expected a name after #define");
    std::optional<Token> valueToken = TakeOnLine(directive, "a value");
    if (!valueToken) return false;
    // The value may itself be a defined name, which resolves to that name's current value.
    std::optional<uint32_t> value = ValueOf(*valueToken, "a number");
    if (!value) return false;
    auto [entry, added] = c_.defines.try_emplace(name->text, *value);
    // Defining a name again with the same value is accepted, so a header can be included more than
    // once.
    if (!added && entry->second != *value) return Fail(*name, name->text + " redefined");
    return true;
  }

  // #include "file"
  bool Include(const Token& directive) {
    std::optional<Token> name = TakeOnLine(directive, "a file name");
    if (!name) return false;
    if (name->kind != TokenKind::kString) return Fail(*name, "expected a quoted file name");
    if (depth_ >= kMaxIncludeDepth) return Fail(*name, "includes nested too deeply");
    // Beside the including file first, then in the include folders (the platform's headers).
    std::string path = PathOf(name->text);
    std::optional<std::string> source = c_.readFile(path);
    // When the file is not beside the including file, each include folder is tried in order. The
    // path that finally reads becomes both the dependency and the nested parser's base for
    // relative names.
    for (size_t i = 0; !source && i < c_.includeFolders.size(); ++i) {
      path = (std::filesystem::path(c_.includeFolders[i]) / name->text).lexically_normal().string();
      source = c_.readFile(path);
    }
    if (!source) return Fail(*name, "cannot read file '" + name->text + "'");
    c_.AddDependency(path);
    // The nested parser shares c_, so its defines, resources and strings stay visible after it
    // returns.
    return FileParser(c_, path, *source, depth_ + 1).Run();
  }

  Compilation& c_;
  std::string path_;
  Lexer lexer_;
  std::optional<Token> lookahead_;
  int depth_;
};

// OS/2 string bundles: strings id/16*16 .. +15 as one RT_STRING resource, numbered id/16+1.
bool AddStringBundles(Compilation& c) {
  // Each bundle is built once, when its lowest-numbered string is reached in id order; the
  // remaining ids of that bundle are skipped.
  std::map<uint32_t, std::vector<uint8_t>> bundles;
  std::map<uint32_t, Location> firstString;
  for (const auto& [id, entry] : c.strings) {
    uint32_t bundle = StringBundle::BundleOf(id);
    if (bundles.count(bundle) != 0) continue;
    // The bundle's lowest string gives the location used if adding the bundle as a resource fails.
    firstString[bundle] = entry.second;
    std::vector<uint8_t>& bytes = bundles[bundle];
    byteio::PutField(bytes, 0, StringBundle::kCodePage, pm_layout::kCodePage);
    for (uint32_t slot = 0; slot < StringBundle::kStrings; ++slot) {
      // Slot s of bundle b holds string id (b - 1) * kStrings + s. An id with no entry gets an
      // empty string.
      auto text = c.strings.find((bundle - 1) * StringBundle::kStrings + slot);
      std::string_view value =
          text != c.strings.end() ? std::string_view(text->second.first) : std::string_view();
      // Each slot is a length byte counting text plus NUL, then the text, then the NUL. "OK"
      // becomes 3, 'O', 'K', 0, and an empty slot becomes 1, 0.
      bytes.push_back(uint8_t(value.size() + 1));
      bytes.insert(bytes.end(), value.begin(), value.end());
      bytes.push_back(0);
    }
  }
  // A bundle is rejected as a duplicate if a RESOURCE statement already used kStringType with the
  // same number.
  for (auto& [bundle, bytes] : bundles)
    if (!c.AddResource(kStringType, bundle, std::move(bytes), firstString[bundle])) return false;
  return true;
}

}  // namespace

std::variant<CompiledScript, CompileError> CompileScript(
    const std::string& scriptPath, const FileReader& readFile,
    const std::vector<std::string>& includeFolders) {
  Compilation compilation(readFile, includeFolders);
  std::optional<std::string> source = readFile(scriptPath);
  if (!source) return CompileError{scriptPath, 0, "cannot read the script"};
  compilation.AddDependency(scriptPath);
  // Bundles are built only after every file has parsed, so entries from several STRINGTABLE blocks
  // and files merge into shared bundles.
  if (!FileParser(compilation, scriptPath, *source, 0).Run() || !AddStringBundles(compilation))
    return *compilation.error;
  CompiledScript script;
  for (auto& [key, resource] : compilation.resources)
    script.resources.push_back(std::move(resource));
  script.dependencies = std::move(compilation.dependencies);
  return script;
}

}  // namespace rescomp
