// A page's text as the trace writes it, on arbitrary bytes: one line whatever the text holds (no
// control byte survives), and every byte outside a masked password kept in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/trace_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  std::string line;
  quorvex::AppendTracedText(line, text.c_str());
  for (char c : line) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
  // Escaping at most quadruples a byte, and a mask only shortens.
  if (line.size() > 4 * text.size()) std::abort();
  // A text without ':' and '@' has nothing to mask: it comes back escaped but whole.
  if (text.find_first_of(":@") == std::string::npos && line.size() < text.size()) std::abort();
  return 0;
}
