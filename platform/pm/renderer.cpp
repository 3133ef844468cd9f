// Pictures of window trees.
#include "platform/os2/pmext.h"
#include "platform/pm/presentation_space.h"
#include "platform/pm/window_table.h"

namespace pm {
namespace {

// Parents paint first, then their children from the bottom of the z-order up.
void PaintTree(HWND hwnd, bool root) {
  Window* window = FindWindow(hwnd);
  if (window == nullptr || (!root && (window->style & WS_VISIBLE) == 0)) return;
  // The window is marked invalid before WM_PAINT. The root is painted even when it is hidden.
  window->invalid = true;
  WinSendMsg(hwnd, WM_PAINT, MPVOID, MPVOID);
  // The paint handler may destroy the window, so it is looked up again and its child list copied.
  if ((window = FindWindow(hwnd)) == nullptr) return;
  std::vector<HWND> children = window->children;
  for (auto child = children.rbegin(); child != children.rend(); ++child) PaintTree(*child, false);
}

// The destructor clears the target on every exit from the scope.
class RenderScope {
 public:
  RenderScope(HWND root, Surface* surface) { SetRenderTarget(root, surface); }
  RenderScope(const RenderScope&) = delete;
  RenderScope& operator=(const RenderScope&) = delete;
  ~RenderScope() { ClearRenderTarget(); }
};

Os2Image ImageOf(const Surface& surface, LONG left, LONG bottom, LONG width, LONG height) {
  Os2Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * size_t(height), 0);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      if (surface.Contains(left + x, bottom + y))
        image.pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)] =
            surface.At(left + x, bottom + y);
  return image;
}

}  // namespace
}  // namespace pm

ULONG Os2Image::At(LONG x, LONG y) const {
  // A point outside the image gives 0xFFFFFFFF, a value that no 0xRRGGBB pixel has.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
  return pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)];
}

Os2Image Os2RenderWindow(HWND hwnd) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr || window->cx <= 0 || window->cy <= 0) return {};
  pm::Surface surface(window->cx, window->cy, 0xFFFFFF);
  {
    pm::RenderScope scope(hwnd, &surface);
    pm::PaintTree(hwnd, true);
  }
  return pm::ImageOf(surface, 0, 0, surface.width, surface.height);
}

Os2Image Os2CaptureWindow(HWND hwnd) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return {};
  POINTL origin = pm::ScreenOrigin(*window);
  // Reads the screen as it stands, without painting; parts of the window beyond the screen come
  // out 0.
  return pm::ImageOf(pm::Screen(), origin.x, origin.y, window->cx, window->cy);
}
