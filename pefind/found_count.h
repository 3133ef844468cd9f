// The PE files a pattern search has listed, over all directories it searched.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

namespace pefind {

struct FoundFiles {
  // Wider than any tree can fill, so that counting never overflows.
  std::int64_t count = 0;
  // The identities of the files listed: a file reached again through a link is the same file,
  // neither listed nor counted again.
  std::unordered_set<std::string> identities;
};

}  // namespace pefind
