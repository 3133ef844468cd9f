// The layer's own bitmap font: 5 x 7 glyphs of printable ASCII in a 6 x 10 cell, scaled up
// for larger point sizes. Every face name draws with it; only the point size matters.
#pragma once

#include <string>
#include <string_view>

#include "platform/pm/surface.h"

namespace pm {

struct Font {
  int scale = 1;
  LONG CharWidth() const { return 6 * scale; }
  LONG Height() const { return 10 * scale; }  // cell height
  LONG Descent() const { return 2 * scale; }  // below the baseline
  LONG TextWidth(std::string_view text) const { return LONG(text.size()) * CharWidth(); }
};

// The font of a presentation-parameter font name such as "10.Helv" (no size: the default).
Font FontFromName(const std::string& name);

// Draws text with the baseline's left end at (x, y) in window coordinates.
void DrawText(const Canvas& canvas, const Font& font, LONG x, LONG y, std::string_view text,
              uint32_t color);

}  // namespace pm
