// Announcing and tracing forwarded calls: call boxes, call lines with the instance prefix, and
// result lines indented to stand under the call's name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "configuration.h"
#include "log_file.h"
#include "npapi/npapi.h"

namespace quorvex {

// Titles of the call boxes.
inline constexpr std::string_view kBrowserCallTitle = "Quorvex: Netscape call";
inline constexpr std::string_view kPluginCallTitle = "Quorvex: Plug-in call";

// The number of a registered instance; 0 for an instance that is not registered.
using InstanceIdLookup = std::function<uint32_t(NPP)>;

// The number forms of trace lines.
std::string Decimal(int32_t value);
// Hexadecimal digits without leading zeros (at least one), after "0x"; addresses keep their
// full width.
std::string Hex(uint64_t value);
// Exactly eight hexadecimal digits, after "0x".
std::string Hex8(uint32_t value);
template <typename T>
std::string Hex(T* pointer) {
  return Hex(uint64_t(reinterpret_cast<uintptr_t>(pointer)));
}

// Blanks before "Result: " for a call of instance number n: the width of the prefix "n) ",
// none for 0.
std::string ResultIndent(uint32_t number);
// Blanks before an argument line of a call of instance number n; 0 counts as one digit.
std::string ContinuationIndent(uint32_t number);

class Trace {
 public:
  Trace(Configuration& configuration, LogFile& log, InstanceIdLookup lookup);

  // The switches, read on every call so that a configuration read later takes effect.
  bool Logging() const { return configuration_.UseLogFile; }
  bool Detailed() const { return configuration_.DetailedLog; }
  bool ResultsWanted() const { return configuration_.UseLogFile && configuration_.ShowResults; }

  // SHOWCALLS: a box naming the call, before it is forwarded.
  void ShowCall(std::string_view title, std::string_view text) const;

  uint32_t GetInstanceId(NPP instance) const { return lookup_ ? lookup_(instance) : 0; }

  // Writers; each writes only when USELOGFILE is on.
  void WriteInstancePrefix(NPP instance);
  void Write(std::string_view text) { log_.Write(text); }
  void EndLine() { log_.EndLine(); }
  void WriteContinuationIndent(uint32_t number) { log_.Write(ContinuationIndent(number)); }
  void WriteResultNumber(uint64_t value, uint32_t number);
  void WriteResultText(const char* text, uint32_t number);

 private:
  Configuration& configuration_;
  LogFile& log_;
  InstanceIdLookup lookup_;
};

}  // namespace quorvex
