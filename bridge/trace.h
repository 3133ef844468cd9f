// Announcing and tracing forwarded calls: call boxes, call lines with the instance prefix, and
// result lines indented to stand under the call's name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "bridge/module_list.h"
#include "npapi/npapi.h"
#include "registry/configuration.h"
#include "registry/log_file.h"

namespace quorvex {

// Titles of the call boxes.
inline constexpr std::string_view kBrowserCallTitle = "Quorvex: Netscape call";
inline constexpr std::string_view kPluginCallTitle = "Quorvex: Plug-in call";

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
  Trace(Configuration& configuration, LogFile& log);

  // The switches, read on every call so that a configuration read later takes effect.
  bool Logging() const { return configuration_.UseLogFile; }
  bool Detailed() const { return configuration_.DetailedLog; }
  bool ResultsWanted() const { return configuration_.UseLogFile && configuration_.ShowResults; }

  // SHOWCALLS: a box naming the call, before it is forwarded.
  void ShowCall(std::string_view title, std::string_view text) const;

  // Writers; each writes only when USELOGFILE is on. number is the instance's number, 0 for a
  // call without a registered instance.
  void WriteInstancePrefix(uint32_t number);
  void Write(std::string_view text) { log_.Write(text); }
  void EndLine() { log_.EndLine(); }
  void WriteContinuationIndent(uint32_t number) { log_.Write(ContinuationIndent(number)); }
  void WriteResultNumber(uint64_t value, uint32_t number);
  void WriteResultText(const char* text, uint32_t number);

 private:
  Configuration& configuration_;
  LogFile& log_;
};

// A forwarded call once announced: its result line stands under the call's name, behind the
// prefix its instance has when the call returns (the call may have destroyed it).
class AnnouncedCall {
 public:
  AnnouncedCall(Trace& trace, const ModuleList& modules, NPP instance)
      : trace_(trace), modules_(modules), instance_(instance) {}

  // Writes the result line when SHOWRESULTS wants it; the result passes through.
  template <typename Result>
  Result TraceResult(Result result) const {
    if (!trace_.ResultsWanted()) return result;
    if constexpr (std::is_pointer_v<Result>) {
      trace_.WriteResultNumber(uint64_t(reinterpret_cast<uintptr_t>(result)), Number());
    } else {
      trace_.WriteResultNumber(uint32_t(int32_t(result)), Number());
    }
    return result;
  }
  const char* TraceResultText(const char* text) const {
    if (trace_.ResultsWanted()) trace_.WriteResultText(text, Number());
    return text;
  }

 private:
  uint32_t Number() const { return instance_ != nullptr ? modules_.LookUp(instance_).number : 0; }

  Trace& trace_;
  const ModuleList& modules_;
  NPP instance_;
};

// The first steps of every forwarded call, in either direction: the call box, then the call line
// behind the instance's prefix, detailed() with DETAILEDLOG and the bare name without it.
template <typename DetailedLine>
AnnouncedCall Announce(Trace& trace, const ModuleList& modules, std::string_view title,
                       NPP instance, uint32_t number, const char* name, DetailedLine&& detailed) {
  trace.ShowCall(title, name);
  if (trace.Logging()) {
    trace.WriteInstancePrefix(number);
    trace.Write(trace.Detailed() ? detailed() : std::string(name));
    trace.EndLine();
  }
  return AnnouncedCall(trace, modules, instance);
}

}  // namespace quorvex
