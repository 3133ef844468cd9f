// The minibrowser's script reader on arbitrary bytes: every command it hands out comes from a
// line of the input, and an error names a line that exists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "browser/ui_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  minibrowser::ParsedScript parsed = minibrowser::ParseScript(script);
  int lines = 1;
  for (char c : script) lines += c == '\n' ? 1 : 0;
  int previous = 0;
  for (const minibrowser::ScriptCommand& command : parsed.commands) {
    if (command.line <= previous || command.line > lines) std::abort();
    if (command.target.size() > size || command.text.size() > size) std::abort();
    previous = command.line;
  }
  if (parsed.error && (parsed.error->line <= previous || parsed.error->line > lines)) std::abort();
  return 0;
}
