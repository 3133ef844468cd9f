// Where report lines go (the screen, a report file, both or neither) and the two line formats
// Olventra and Vemmora share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lxinspect/module_resolver.h"
#include "lxinspect/text_output.h"

namespace lxinspect {

class ReportSink {
 public:
  // Either output may be absent: no screen (/n), no report file.
  ReportSink(TextOutput* screen, TextOutput* reportFile) : screen_(screen), file_(reportFile) {}

  // A piece of the current line, to every active output. Control bytes (0x00 to 0x1F and
  // 0x7F) are written as \xHH, so that names from a file can neither break a report's one
  // line per entry nor drive the terminal.
  void Write(std::string_view piece);
  // The rest of the current line and its line break, to every active output.
  void Line(std::string_view text = {});
  // A whole line to the report file only.
  void FileLine(std::string_view text);
  // Hands what was written so far to the outputs, before something that may not come back.
  void Flush();

  bool Active() const { return screen_ != nullptr || file_ != nullptr; }

 private:
  static void WritePrintable(TextOutput& output, std::string_view piece);

  TextOutput* screen_;
  TextOutput* file_;
};

// The ordinal in upper-case hexadecimal without leading zeros ("1F", "1000", "0").
std::string FormatOrdinal(std::int32_t ordinal);

// "  1F Name": the ordinal right-aligned in four columns (never cut), a blank, the name.
void WriteEntryLine(ReportSink& sink, std::int32_t ordinal, std::string_view name);

// The text a report shows for a name: its control bytes as \xHH, everything else as it is.
std::string PrintableText(std::string_view text);

// " NAME     path": the name padded to eight columns (as shown), then a blank and the full path
// of the module the loader would take, or " not found". Without the path only the name is
// written and nothing is loaded. The name reaches the outputs before the module is looked for.
void WriteModuleLine(ReportSink& sink, const std::string& name, bool showModulePath,
                     ModuleResolutions& resolutions);

}  // namespace lxinspect
