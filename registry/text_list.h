// The texts of the registration: owned strings that may be absent, and ordered lists of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvex {

// A NUL-terminated text owned by the record that holds it, or none.
using Text = std::optional<std::string>;

// Texts in insertion order (never sorted); duplicates and empty texts are kept.
using TextList = std::vector<std::string>;

}  // namespace quorvex
