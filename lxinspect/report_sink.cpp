/*
 * Every report piece goes through ReportSink, which sends it to the screen and to the report file
 * when each is present, turning control bytes into \xHH on the way. The two shared line formats
 * are built on it. WriteEntryLine pads the hexadecimal ordinal. WriteModuleLine pads the name and
 * flushes before it asks ModuleResolutions for the module's path.
 */
#include "lxinspect/report_sink.h"

#include <algorithm>

namespace lxinspect {
namespace {

constexpr std::size_t kOrdinalColumns = 4;
constexpr std::size_t kModuleNameColumns = 8;

bool IsControlByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  // Bytes from 0x80 up are not control bytes here and pass through unchanged.
  return value < 0x20 || value == 0x7F;
}

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlByte);
}

void AppendEscaped(std::string& text, char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte);
  text += "\\x";
  // The high nibble comes first, so 0x1B becomes "\x1B": four characters for one byte.
  text += kDigits[value >> 4];
  text += kDigits[value & 0x0F];
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string printable;
  // This is only a lower bound, since each escaped byte takes four characters.
  printable.reserve(text.size());
  for (const char byte : text) {
    if (IsControlByte(byte)) {
      AppendEscaped(printable, byte);
    } else {
      printable += byte;
    }
  }
  return printable;
}

void ReportSink::WritePrintable(TextOutput& output, std::string_view piece) {
  // Nearly every piece has no control byte and goes out as it is.
  if (!HasControlByte(piece)) {
    output.Write(piece);
  } else {
    output.Write(PrintableText(piece));
  }
}

void ReportSink::Write(std::string_view piece) {
  if (screen_ != nullptr) WritePrintable(*screen_, piece);
  if (file_ != nullptr) WritePrintable(*file_, piece);
}

void ReportSink::Line(std::string_view text) {
  Write(text);
  // The line break is written straight to each output, because going through Write it would count
  // as a control byte and come out as \x0A.
  if (screen_ != nullptr) screen_->Write("\n");
  if (file_ != nullptr) file_->Write("\n");
}

void ReportSink::FileLine(std::string_view text) {
  if (file_ == nullptr) return;
  WritePrintable(*file_, text);
  file_->Write("\n");
}

void ReportSink::Flush() {
  if (screen_ != nullptr) screen_->Flush();
  if (file_ != nullptr) file_->Flush();
}

std::string FormatOrdinal(std::int32_t ordinal) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // As an unsigned value, -1 prints as "FFFFFFFF". The do-while still gives "0" for zero.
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
  // "1F" gets two blanks in front; a five-digit ordinal gets none and is not cut.
  if (ordinalText.size() < kOrdinalColumns) {
    sink.Write(std::string(kOrdinalColumns - ordinalText.size(), ' '));
  }
  sink.Write(ordinalText);
  sink.Write(" ");
  sink.Line(name);
}

void WriteModuleLine(ReportSink& sink, const std::string& name, bool showModulePath,
                     ModuleResolutions& resolutions) {
  sink.Write(" ");
  if (!showModulePath) {
    sink.Line(name);
    return;
  }
  // The padding is measured on the escaped text, so the columns line up as shown. Writing it again
  // through Write changes nothing, as no control bytes are left in it.
  const std::string shown = PrintableText(name);
  sink.Write(shown);
  if (shown.size() < kModuleNameColumns) {
    sink.Write(std::string(kModuleNameColumns - shown.size(), ' '));
  }
  // Loading runs the module's own code: whatever happens, the name is out already.
  sink.Flush();
  const std::optional<std::string>& path = resolutions.Resolve(name);
  if (path) {
    sink.Write(" ");
    sink.Line(*path);
  } else {
    sink.Line(" not found");
  }
}

}  // namespace lxinspect
