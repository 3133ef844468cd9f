/*
 * Scans HTML text for EMBED tags and skips comments, turning each tag's attributes into name and
 * value pairs in the order written. The parser is lenient. An unclosed comment or quote runs to
 * the end of the text, and an attribute without "=" gets an empty value. Names are kept as written
 * and matched without regard to letter case when looked up.
 */
#include "browser/page.h"

#include <cctype>

#include "browser/text_compare.h"

namespace minibrowser {
namespace {

// word must be given in lowercase, because only the text is lowered before comparing.
bool StartsWithIgnoringCase(const std::string& text, size_t at, const char* word) {
  for (size_t i = 0; word[i] != '\0'; ++i) {
    if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
      return false;
  }
  return true;
}

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads the attributes of a tag from position (after its name) up to its ">".
Embed ParseAttributes(const std::string& html, size_t& position) {
  Embed embed;
  while (position < html.size() && html[position] != '>') {
    // Slashes are skipped, so the "/" of a self-closing "<embed src=a.txt />" is not taken as an
    // attribute.
    if (IsSpace(html[position]) || html[position] == '/') {
      ++position;
      continue;
    }
    size_t start = position;
    while (position < html.size() && !IsSpace(html[position]) && html[position] != '=' &&
           html[position] != '>')
      ++position;
    std::string name = html.substr(start, position - start);
    std::string value;
    while (position < html.size() && IsSpace(html[position])) ++position;
    if (position < html.size() && html[position] == '=') {
      ++position;
      while (position < html.size() && IsSpace(html[position])) ++position;
      if (position < html.size() && (html[position] == '"' || html[position] == '\'')) {
        char quote = html[position++];
        size_t end = html.find(quote, position);
        if (end == std::string::npos) end = html.size();
        value = html.substr(position, end - position);
        // The closing quote is stepped over only when it was found; otherwise position stays at
        // the end of the text.
        position = end + (end < html.size() ? 1 : 0);
      } else {
        start = position;
        while (position < html.size() && !IsSpace(html[position]) && html[position] != '>')
          ++position;
        value = html.substr(start, position - start);
      }
    }
    // Repeated names are all kept; Attribute returns the value of the first one.
    embed.attributes.emplace_back(std::move(name), std::move(value));
  }
  return embed;
}

}  // namespace

std::optional<std::string> Embed::Attribute(const std::string& name) const {
  for (const auto& [key, value] : attributes) {
    // The lookup stops at the first match, so a later duplicate attribute is never returned.
    if (SameIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

std::vector<Embed> ParseEmbeds(const std::string& html) {
  std::vector<Embed> embeds;
  size_t position = 0;
  while ((position = html.find('<', position)) != std::string::npos) {
    ++position;
    if (StartsWithIgnoringCase(html, position, "!--")) {
      size_t end = html.find("-->", position);
      // An unclosed comment ends the scan, so no EMBED after it is found.
      position = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    // The word "embed" must be followed by whitespace, ">", "/" or the end of the text, so a tag
    // such as "<embedded>" is passed over.
    if (!StartsWithIgnoringCase(html, position, "embed") ||
        (position + 5 < html.size() && !IsSpace(html[position + 5]) && html[position + 5] != '>' &&
         html[position + 5] != '/'))
      continue;
    position += 5;
    embeds.push_back(ParseAttributes(html, position));
  }
  return embeds;
}

}  // namespace minibrowser
