/*
 * Turns the library's three "|"-separated lists into the engine's MIME description by position.
 * Items keeps empty items so positions stay aligned: "a||b" gives "a", "", "b", while a null or
 * empty list gives no items. Field blanks out the engine's separators.
 */
#include "frontdoor/mime_description.h"

#include <algorithm>
#include <vector>

namespace frontdoor {
namespace {

std::vector<std::string> Items(const char* list) {
  std::vector<std::string> items;
  if (list == nullptr || *list == '\0') return items;
  std::string text = list;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    // With no bar left, a length of npos takes the rest of the text.
    items.push_back(text.substr(start, bar == std::string::npos ? bar : bar - start));
    if (bar == std::string::npos) return items;
    start = bar + 1;
  }
}

std::string Field(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == ':' || c == ';'; }, ' ');
  return text;
}

}  // namespace

std::string MimeDescription(const NPPluginData& data) {
  std::vector<std::string> types = Items(data.mimeTypes);
  std::vector<std::string> extensions = Items(data.fileExtents);
  std::vector<std::string> openNames = Items(data.fileOpenNames);
  std::string description;
  // Missing extensions or names give empty fields: types "a/b|c/d" with extensions "x" give
  // "a/b:x:;c/d::".
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].empty()) continue;
    if (!description.empty()) description += ';';
    description += Field(types[i]) + ':' + Field(i < extensions.size() ? extensions[i] : "") + ':' +
                   Field(i < openNames.size() ? openNames[i] : "");
  }
  return description;
}

}  // namespace frontdoor
