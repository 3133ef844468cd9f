// A grid of RGB pixels that presentation spaces draw on: the screen, or a picture being rendered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/os2/pmwin.h"

namespace pm {

struct Surface {
  LONG width = 0;
  LONG height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first

  Surface(LONG w, LONG h, uint32_t fill)
      : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

  // x, y in PM's orientation: y = 0 is the bottom row.
  bool Contains(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t& At(LONG x, LONG y) {
    return pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)];
  }
  uint32_t At(LONG x, LONG y) const {
    return pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)];
  }
};

// Where a presentation space draws: the surface, the window's lower-left corner on it, and the
// rectangle (in surface coordinates) outside which nothing is drawn.
struct Canvas {
  Surface* surface = nullptr;
  POINTL origin = {0, 0};
  RECTL clip = {0, 0, 0, 0};

  // Sets one pixel given in window coordinates.
  void Plot(LONG x, LONG y, uint32_t color) const {
    LONG sx = origin.x + x;
    LONG sy = origin.y + y;
    if (sx < clip.xLeft || sx >= clip.xRight || sy < clip.yBottom || sy >= clip.yTop) return;
    if (surface->Contains(sx, sy)) surface->At(sx, sy) = color;
  }
  void Fill(const RECTL& rect, uint32_t color) const {
    for (LONG y = rect.yBottom; y < rect.yTop; ++y)
      for (LONG x = rect.xLeft; x < rect.xRight; ++x) Plot(x, y, color);
  }
};

// Narrows the canvas's clipping to a rectangle in window coordinates while it lives.
class ClipToRectangle {
 public:
  ClipToRectangle(Canvas& canvas, const RECTL& rect) : canvas_(canvas), saved_(canvas.clip) {
    canvas.clip = {std::max(saved_.xLeft, canvas.origin.x + rect.xLeft),
                   std::max(saved_.yBottom, canvas.origin.y + rect.yBottom),
                   std::min(saved_.xRight, canvas.origin.x + rect.xRight),
                   std::min(saved_.yTop, canvas.origin.y + rect.yTop)};
  }
  ~ClipToRectangle() { canvas_.clip = saved_; }
  ClipToRectangle(const ClipToRectangle&) = delete;
  ClipToRectangle& operator=(const ClipToRectangle&) = delete;

 private:
  Canvas& canvas_;
  RECTL saved_;
};

// The screen every window is shown on outside rendering.
Surface& Screen();

}  // namespace pm
