#include "report_sink.h"

#include "module_resolver.h"

namespace lxinspect {
namespace {

constexpr std::size_t kOrdinalColumns = 4;
constexpr std::size_t kModuleNameColumns = 8;

}  // namespace

void ReportSink::Write(std::string_view piece) {
  if (screen_ != nullptr) screen_->Write(piece);
  if (file_ != nullptr) file_->Write(piece);
}

void ReportSink::Line(std::string_view text) {
  Write(text);
  Write("\n");
}

void ReportSink::FileLine(std::string_view text) {
  if (file_ == nullptr) return;
  file_->Write(text);
  file_->Write("\n");
}

void ReportSink::Flush() {
  if (screen_ != nullptr) screen_->Flush();
  if (file_ != nullptr) file_->Flush();
}

std::string FormatOrdinal(std::int32_t ordinal) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto value = static_cast<std::uint32_t>(ordinal);
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return text;
}

void WriteEntryLine(ReportSink& sink, std::int32_t ordinal, std::string_view name) {
  const std::string ordinalText = FormatOrdinal(ordinal);
  if (ordinalText.size() < kOrdinalColumns) {
    sink.Write(std::string(kOrdinalColumns - ordinalText.size(), ' '));
  }
  sink.Write(ordinalText);
  sink.Write(" ");
  sink.Line(name);
}

void WriteModuleLine(ReportSink& sink, const std::string& name, bool showModulePath) {
  sink.Write(" ");
  if (!showModulePath) {
    sink.Line(name);
    return;
  }
  sink.Write(name);
  if (name.size() < kModuleNameColumns) {
    sink.Write(std::string(kModuleNameColumns - name.size(), ' '));
  }
  // Loading runs the module's own code: whatever happens, the name is out already.
  sink.Flush();
  const std::optional<std::string> path = ResolveModule(name);
  if (path) {
    sink.Write(" ");
    sink.Line(*path);
  } else {
    sink.Line(" not found");
  }
}

}  // namespace lxinspect
