// Texts that come from the page or a plug-in (EMBED names and values, MIME types, URLs, targets,
// status messages, file names) as they go into a trace line: a URL's password is masked
// ("http://user:***@host/"), and CR, LF and every other control byte is written as "\r", "\n" or
// "\xHH", so that the log's lines are the library's own and a page cannot forge one.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// The most bytes of one text a trace line takes: a plug-in's 10 MB status text or URL must not
// become a 10 MB line.
constexpr size_t kTracedTextLimit = 4096;

// Appends text to line as the trace writes it; null appends nothing. A text with neither a
// password nor a control byte is appended as it is. Of a longer text than kTracedTextLimit only
// its first bytes are written, followed by "[... cut, <length> bytes in all]".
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
