// Texts that come from the page or a plug-in (EMBED names and values, MIME types, URLs, targets,
// status messages, file names) as they go into a trace line: a URL's password is masked
// ("http://user:***@host/"), and CR, LF and every other control byte is written as "\r", "\n" or
// "\xHH", so that the log's lines are the library's own and a page cannot forge one.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// Appends text to line as the trace writes it; null appends nothing. A text with neither a
// password nor a control byte is appended as it is.
void AppendTracedText(std::string& line, const char* text);

// "Target=" + Traced{target}: the text appended in place to the line being built.
struct Traced {
  const char* text;
};
inline std::string operator+(std::string&& line, Traced text) {
  AppendTracedText(line, text.text);
  return std::move(line);
}
inline std::string operator+(const char* start, Traced text) {
  return std::string(start) + text;
}

}  // namespace quorvex
