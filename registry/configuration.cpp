/*
 * Reads a text of KEY=VALUE lines, by default from the module's own path with its DLL extension
 * changed to CFG, into a Configuration. The text is read whole before any line is applied, so a
 * failed read leaves the configuration unchanged. Lines set truth flags, size integers, a timeout,
 * a memory size, or DIR and LOAD paths. Unknown keys and unparsable values are skipped.
 */
#include "registry/configuration.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/os2/handles.h"
#include "registry/os2_path.h"
#include "registry/own_module.h"

namespace quorvex {
namespace {

// -1 marks a character that is not a hexadecimal digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits.
// Hexadecimal values are 32-bit patterns; decimal ones must fit a signed 32-bit number.
std::optional<int32_t> ParseInteger(std::string_view text) {
  size_t position = text.find_first_not_of(' ');
  if (position == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[position] == '+' || text[position] == '-') negative = text[position++] == '-';
  bool hexadecimal = position < text.size() && text[position] == '$';
  if (hexadecimal) ++position;
  if (position == text.size()) return std::nullopt;
  uint64_t value = 0;
  // A negative decimal may reach 2^31. For example, "-2147483648" gives bits 0 - 0x80000000 =
  // 0x80000000, which is INT32_MIN. "$FFFFFFFF" gives -1.
  uint64_t limit = hexadecimal ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; position < text.size(); ++position) {
    int digit = hexadecimal
                    ? HexDigit(text[position])
                    : (text[position] >= '0' && text[position] <= '9' ? text[position] - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * (hexadecimal ? 16 : 10) + uint64_t(digit);
    // Checked after each digit, so value never exceeds 0xFFFFFFFF * 16 + 15 and cannot wrap.
    if (value > limit) return std::nullopt;
  }
  uint32_t bits = uint32_t(value);
  if (negative) bits = 0u - bits;
  return int32_t(bits);
}

// Pairs a key with the bool member of Configuration it sets.
struct TruthOption {
  std::string_view key;
  bool Configuration::*field;
};

constexpr TruthOption kTruthOptions[] = {
    {"USELOGFILE", &Configuration::UseLogFile},
    {"DETAILEDLOG", &Configuration::DetailedLog},
    {"APPENDLOG", &Configuration::AppendLog},
    {"SHOWCALLS", &Configuration::ShowCalls},
    {"SHOWRESULTS", &Configuration::ShowResults},
    {"SHOWERRORS", &Configuration::ShowErrors},
    {"SHOWPLUGINID", &Configuration::ShowPluginId},
    {"DLLCACHE", &Configuration::DllCache},
    {"LOADSAMENAME", &Configuration::LoadSameName},
    {"LOADSETTINGSONERROR", &Configuration::LoadSettingsOnError},
};

void ProcessLine(Configuration& configuration, std::string_view line,
                 std::optional<std::string_view> baseDir) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.empty() || line.front() == ';') return;
  // Any line whose first three letters are REM, in any case, is skipped, keys beginning with those
  // letters included.
  if (line.size() >= 3 && EqualIgnoringCase(line.substr(0, 3), "REM")) return;
  size_t equals = line.find('=');
  // Both key and value must be non-empty: "=x" and "KEY=" are ignored.
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == line.size()) return;
  std::string_view key = line.substr(0, equals);
  std::string_view value = line.substr(equals + 1);

  for (const TruthOption& option : kTruthOptions) {
    if (!EqualIgnoringCase(key, option.key)) continue;
    // A word ParseTruthValue does not know leaves the field as it was.
    if (std::optional<bool> truth = ParseTruthValue(value)) configuration.*option.field = *truth;
    return;
  }
  if (EqualIgnoringCase(key, "SETTINGSW") || EqualIgnoringCase(key, "SETTINGSH")) {
    if (std::optional<int32_t> number = ParseInteger(value)) {
      (EqualIgnoringCase(key, "SETTINGSW") ? configuration.SettingsW : configuration.SettingsH) =
          *number;
    }
    return;
  }
  if (EqualIgnoringCase(key, "PROBETIMEOUT")) {
    // At least a second: no module loads in no time.
    std::optional<int32_t> seconds = ParseInteger(value);
    // Capped where its milliseconds still fit the 32 bits the platform takes them in.
    if (seconds && *seconds > 0)
      configuration.ProbeTimeout = std::min<uint32_t>(uint32_t(*seconds), 0xFFFFFFFFu / 1000);
    return;
  }
  if (EqualIgnoringCase(key, "HOSTMEMORY")) {
    std::optional<int32_t> megabytes = ParseInteger(value);
    // Below 64 MB Wine itself cannot start; the top keeps the bytes within 64 bits.
    if (megabytes && *megabytes >= 0)
      configuration.HostMemory = *megabytes == 0 ? 0 : std::max<uint32_t>(uint32_t(*megabytes), 64);
    return;
  }
  bool isDir = EqualIgnoringCase(key, "DIR");
  if (!isDir && !EqualIgnoringCase(key, "LOAD")) return;
  std::optional<std::string> path = ResolveOptionPath(value, baseDir);
  // Only DIR loses a trailing separator.
  if (path && isDir && !path->empty() && IsPathSeparator(path->back())) path->pop_back();
  // A path beyond the system's limit is refused rather than cut.
  if (path && path->size() >= 260) return;
  (isDir ? configuration.Dir : configuration.Load) = std::move(path);
}

}  // namespace

// Case-insensitive. Any other word, empty included, gives nothing.
std::optional<bool> ParseTruthValue(std::string_view word) {
  for (std::string_view yes : {"TRUE", "ON", "1", "YES"}) {
    if (EqualIgnoringCase(word, yes)) return true;
  }
  for (std::string_view no : {"FALSE", "OFF", "0", "NO"}) {
    if (EqualIgnoringCase(word, no)) return false;
  }
  return std::nullopt;
}

std::optional<std::string> ResolveOptionPath(std::string_view value,
                                             std::optional<std::string_view> baseDir) {
  // A second character ':' marks a drive path, taken as it stands. Any other path is joined to
  // baseDir, or to the module's own directory; nothing comes back when that directory cannot be
  // found.
  if (value.size() >= 2 && value[1] == ':') return std::string(value);
  if (baseDir) return JoinPath(*baseDir, value);
  std::optional<std::string> ownDirectory = DirectoryOf(OwnModulePath());
  if (!ownDirectory) return std::nullopt;
  return JoinPath(*ownDirectory, value);
}

void ApplyConfigurationText(Configuration& configuration, std::span<const char> text,
                            std::optional<std::string_view> baseDir) {
  // NUL and LF end a line; CR is dropped wherever it stands.
  std::string line;
  for (char c : text) {
    if (c == '\0' || c == '\n') {
      if (!line.empty()) ProcessLine(configuration, line, baseDir);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // The last line needs no terminator.
  if (!line.empty()) ProcessLine(configuration, line, baseDir);
}

std::string ConfigFileName(std::optional<std::string_view> cfgPath) {
  if (cfgPath) return std::string(*cfgPath);
  // With no path given, the module's own path with its DLL extension changed to CFG.
  return ReplaceExtension(OwnModulePath(), "DLL", "CFG");
}

bool ReadConfiguration(Configuration& configuration, std::optional<std::string_view> cfgPath,
                       std::optional<std::string_view> baseDir) {
  std::string name = ConfigFileName(cfgPath);
  if (name.empty()) return false;
  FileHandle file;
  if (file.Open(name.c_str(), OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE) != NO_ERROR)
    return false;
  FILESTATUS3 status{};
  if (DosQueryFileInfo(file.Get(), FIL_STANDARD, &status, sizeof status) != NO_ERROR) return false;
  // Sized from the file's recorded size. The loop below may read less if the file shrinks.
  std::vector<char> buffer(status.cbFile);
  ULONG done = 0;
  while (done < buffer.size()) {
    ULONG got = 0;
    if (DosRead(file.Get(), buffer.data() + done, ULONG(buffer.size() - done), &got) != NO_ERROR)
      return false;
    if (got == 0) break;  // the file shrank while we read it
    done += got;
  }
  // Keeps only the bytes actually read.
  buffer.resize(done);
  if (file.Close() != NO_ERROR) return false;
  ApplyConfigurationText(configuration, buffer, baseDir);
  return true;
}

}  // namespace quorvex
