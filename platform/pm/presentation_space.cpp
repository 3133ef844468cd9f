/*
 * Keeps a table of open presentation spaces under handles counted up from a fixed start value;
 * each space holds its window, a Canvas and the window's inherited font. WinGetPS and
 * WinBeginPaint open a space, and WinReleasePS and WinEndPaint erase it. A single render target
 * redirects windows in the tree being rendered to an off-screen surface, with coordinates shifted
 * so the root's lower-left corner is (0,0). The canvas is computed once, when the space is opened,
 * so changing the target afterwards does not move spaces that are already open.
 */
#include "platform/pm/presentation_space.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/os2/pmgpi.h"
#include "platform/pm/presentation_parameters.h"
#include "platform/pm/window_table.h"

namespace pm {
namespace {

struct RenderTarget {
  HWND root = NULLHANDLE;
  Surface* surface = nullptr;
};

struct Spaces {
  std::map<HPS, std::unique_ptr<PresentationSpace>> table;
  // Incremented on each Open and never decremented, so a closed handle is never handed out again.
  HPS next = 0x00010001;
  RenderTarget target;
};

Spaces& TheSpaces() {
  static Spaces* spaces = new Spaces;
  return *spaces;
}

RECTL Intersect(const RECTL& a, const RECTL& b) {
  RECTL r = {std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
             std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
  // An empty intersection collapses to zero width or height at its left or bottom edge rather than
  // becoming negative.
  if (r.xRight < r.xLeft) r.xRight = r.xLeft;
  if (r.yTop < r.yBottom) r.yTop = r.yBottom;
  return r;
}

// The window's place on the screen, or on the render surface when it belongs to the tree
// being rendered; drawing is clipped to the window and to each of its ancestors.
Canvas CanvasOf(const Window& window) {
  const RenderTarget& target = TheSpaces().target;
  bool rendering = target.surface != nullptr && WinIsChild(window.handle, target.root);
  Canvas canvas;
  canvas.surface = rendering ? target.surface : &Screen();
  POINTL shift = {0, 0};
  if (rendering) {
    POINTL root = ScreenOrigin(*FindWindow(target.root));
    // For example, with the root at screen (100,50), a window at (110,60) gets origin (10,10) on
    // the render surface.
    shift = {-root.x, -root.y};
  }
  POINTL origin = ScreenOrigin(window);
  canvas.origin = {origin.x + shift.x, origin.y + shift.y};
  canvas.clip = {canvas.origin.x, canvas.origin.y, canvas.origin.x + window.cx,
                 canvas.origin.y + window.cy};
  for (const Window* w = FindWindow(window.parent); w != nullptr && w->handle != HWND_DESKTOP;
       w = FindWindow(w->parent)) {
    // Ancestors outside the rendered tree do not clip, so the root's own parent cannot cut into
    // the picture.
    if (rendering && !WinIsChild(w->handle, target.root)) break;
    POINTL o = ScreenOrigin(*w);
    canvas.clip = Intersect(
        canvas.clip, {o.x + shift.x, o.y + shift.y, o.x + shift.x + w->cx, o.y + shift.y + w->cy});
  }
  return canvas;
}

HPS Open(HWND hwnd) {
  const Window* window = CheckedWindow(hwnd);
  if (window == nullptr) return NULLHANDLE;
  auto ps = std::make_unique<PresentationSpace>();
  ps->hwnd = hwnd;
  ps->canvas = CanvasOf(*window);
  // A window with no inherited font parameter gets FontFromName of an empty name.
  ps->font = FontFromName(InheritedFont(hwnd).value_or(""));
  Spaces& spaces = TheSpaces();
  HPS hps = spaces.next++;
  spaces.table.emplace(hps, std::move(ps));
  return hps;
}

bool Close(HPS hps) {
  return TheSpaces().table.erase(hps) != 0;
}

}  // namespace

Surface& Screen() {
  static Surface* screen = new Surface(kScreenWidth, kScreenHeight, 0x008080);
  return *screen;
}

PresentationSpace* FindPresentationSpace(HPS hps) {
  auto found = TheSpaces().table.find(hps);
  return found != TheSpaces().table.end() ? found->second.get() : nullptr;
}

void SetRenderTarget(HWND root, Surface* surface) {
  TheSpaces().target = {root, surface};
}

void ClearRenderTarget() {
  TheSpaces().target = {};
}

}  // namespace pm

HPS WinGetPS(HWND hwnd) {
  return pm::Open(hwnd);
}

BOOL WinReleasePS(HPS hps) {
  return pm::Close(hps);
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  (void)hps;
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return NULLHANDLE;
  // The whole window is reported as the paint rectangle, and the hps argument is ignored.
  window->invalid = false;
  if (prclPaint != nullptr) *prclPaint = {0, 0, window->cx, window->cy};
  return pm::Open(hwnd);
}

BOOL WinEndPaint(HPS hps) {
  return pm::Close(hps);
}
