// An HTML page as the browser sees it: its EMBED tags.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace minibrowser {

struct Embed {
  // Every attribute in the order written, names as written.
  std::vector<std::pair<std::string, std::string>> attributes;
  // The value of an attribute, looked up without regard to letter case.
  std::optional<std::string> Attribute(const std::string& name) const;
};

struct Page {
  std::string path;
  std::vector<Embed> embeds;
};

// Finds the EMBED tags of an HTML text.
std::vector<Embed> ParseEmbeds(const std::string& html);

}  // namespace minibrowser
