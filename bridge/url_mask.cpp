#include "url_mask.h"

#include <string_view>

namespace quorvex {

std::string MaskUrlPassword(const char* text) {
  if (text == nullptr) return "";
  std::string url = text;
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  size_t authority = scheme + 3;
  size_t authorityEnd = url.find_first_of("/?#", authority);
  if (authorityEnd == std::string::npos) authorityEnd = url.size();
  size_t at = url.rfind('@', authorityEnd - 1);
  if (at == std::string::npos || at < authority) return url;
  size_t colon = url.find(':', authority);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace quorvex
