#include "bridge/trace.h"

#include "registry/message.h"

namespace quorvex {
namespace {

size_t DecimalDigits(uint32_t value) {
  size_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

std::string Decimal(int32_t value) {
  return std::to_string(value);
}

std::string Hex(uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char buffer[16];
  size_t length = 0;
  do {
    buffer[sizeof buffer - ++length] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  return "0x" + std::string(buffer + sizeof buffer - length, length);
}

std::string Hex8(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x00000000";
  for (size_t i = 9; i >= 2; --i, value >>= 4) text[i] = kDigits[value & 0xF];
  return text;
}

std::string ResultIndent(uint32_t number) {
  return number == 0 ? std::string() : std::string(DecimalDigits(number) + 2, ' ');
}

std::string ContinuationIndent(uint32_t number) {
  return std::string(DecimalDigits(number) + 2, ' ');
}

Trace::Trace(Configuration& configuration, LogFile& log)
    : configuration_(configuration), log_(log) {}

void Trace::ShowCall(std::string_view title, std::string_view text) const {
  if (configuration_.ShowCalls) ShowMessage(title, text);
}

void Trace::WriteInstancePrefix(uint32_t number) {
  if (configuration_.ShowPluginId && number != 0) log_.Write(std::to_string(number) + ") ");
}

void Trace::WriteResultNumber(uint64_t value, uint32_t number) {
  log_.Write(ResultIndent(number));
  log_.Write("Result: ");
  log_.Write(Hex(value));
  log_.EndLine();
}

void Trace::WriteResultText(const char* text, uint32_t number) {
  log_.Write(ResultIndent(number));
  log_.Write("Result: ");
  if (text != nullptr) log_.Write(text);
  log_.EndLine();
}

}  // namespace quorvex
