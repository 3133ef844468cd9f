// The options of the plug-in window that the page passes as EMBED attributes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/os2/os2def.h"

namespace quorvex {

struct DisplayOptions {
  bool Animate = true;
  bool OutsideAbout = true;
  bool NoDefaultFont = false;
  std::optional<std::string> Font;
};

// The defaults changed by ANIMATE, OUTSIDEABOUT, NODEFFONT and FONT, a later attribute
// overriding an earlier one. With argc exactly 1 nothing is examined.
DisplayOptions ReadDisplayOptions(int argc, const std::vector<std::optional<std::string>>& names,
                                  const std::vector<std::optional<std::string>>& values);

// Unless NoDefaultFont, systems of version 20.40 and later get "9.WarpSans".
void ApplyDefaultFont(DisplayOptions& options);

}  // namespace quorvex
