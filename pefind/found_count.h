// The number of PE files a pattern search has listed, over all directories it searched.
#pragma once

#include <cstdint>

namespace pefind {

// Wider than any tree can fill, so that counting never overflows.
using FoundCount = std::int64_t;

}  // namespace pefind
