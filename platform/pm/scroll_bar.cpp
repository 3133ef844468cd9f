/*
 * Works out the geometry of scroll bars drawn inside a control and what clicks on them do.
 * LayOutScrollBars takes the bars from the right and bottom of the inner rectangle, PartsOf splits
 * each bar into arrow boxes and a trough, and SliderOf places the slider from a ScrollAxis.
 * Painting and hit-testing share these functions, so a click lands on what was drawn.
 * ScrolledFirst and FirstShowing turn a command or a range into a new first step, clamped to [0,
 * Last()].
 */
#include "platform/pm/scroll_bar.h"

#include <algorithm>

#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"

namespace pm {
namespace {

// Half-open: the right and top edges are outside.
bool Inside(const RECTL& rect, POINTL point) {
  return point.x >= rect.xLeft && point.x < rect.xRight && point.y >= rect.yBottom &&
         point.y < rect.yTop;
}

// The two arrow boxes and the trough between them; up and left come first.
struct BarParts {
  RECTL back{};
  RECTL forward{};
  RECTL trough{};
};

BarParts PartsOf(const RECTL& bar, bool vertical) {
  LONG length = vertical ? bar.yTop - bar.yBottom : bar.xRight - bar.xLeft;
  // On short bars each arrow takes half the length; for example, length 15 gives arrows of 7 and a
  // trough of 1.
  LONG arrow = std::min(kScrollBarSize, length / 2);
  // PM's y grows upward, so the vertical back (up) arrow sits at the top.
  if (vertical)
    return {{bar.xLeft, bar.yTop - arrow, bar.xRight, bar.yTop},
            {bar.xLeft, bar.yBottom, bar.xRight, bar.yBottom + arrow},
            {bar.xLeft, bar.yBottom + arrow, bar.xRight, bar.yTop - arrow}};
  return {{bar.xLeft, bar.yBottom, bar.xLeft + arrow, bar.yTop},
          {bar.xRight - arrow, bar.yBottom, bar.xRight, bar.yTop},
          {bar.xLeft + arrow, bar.yBottom, bar.xRight - arrow, bar.yTop}};
}

// The slider's place in the trough, as large as the part shown is of the whole.
RECTL SliderOf(const RECTL& trough, bool vertical, const ScrollAxis& axis) {
  LONG length = vertical ? trough.yTop - trough.yBottom : trough.xRight - trough.xLeft;
  // With nothing to scroll, or no trough, the slider fills the trough.
  if (axis.total <= axis.visible || axis.total <= 0 || length <= 0) return trough;
  LONG size =
      std::clamp<LONG>(length * axis.visible / axis.total, std::min<LONG>(6, length), length);
  // Continuing the example, Last 60 and first 30 give (100-25)*30/60 = 37; vertical offsets are
  // measured down from the top.
  LONG offset = (length - size) * axis.first / std::max<LONG>(1, axis.Last());
  if (vertical)
    return {trough.xLeft, trough.yTop - offset - size, trough.xRight, trough.yTop - offset};
  return {trough.xLeft + offset, trough.yBottom, trough.xLeft + offset + size, trough.yTop};
}

// A small filled triangle pointing the arrow's way.
void PaintArrow(HPS hps, const RECTL& box, int direction, bool enabled) {
  GpiSetColor(hps, enabled ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT);
  LONG cx = (box.xLeft + box.xRight) / 2, cy = (box.yBottom + box.yTop) / 2;
  // Three strokes from the tip outward, each spanning cx-step to cx+step (or cy-step to cy+step),
  // so the shape widens away from the tip.
  for (LONG step = 0; step < 3; ++step) {
    POINTL from{}, to{};
    switch (direction) {
      case 0:  // up
        from = {cx - step, cy + 1 - step};
        to = {cx + step, cy + 1 - step};
        break;
      case 1:  // down
        from = {cx - step, cy - 1 + step};
        to = {cx + step, cy - 1 + step};
        break;
      case 2:  // left
        from = {cx - 1 + step, cy - step};
        to = {cx - 1 + step, cy + step};
        break;
      default:  // right
        from = {cx + 1 - step, cy - step};
        to = {cx + 1 - step, cy + step};
        break;
    }
    GpiMove(hps, &from);
    GpiBox(hps, DRO_FILL, &to, 0, 0);
  }
}

// The SB_* command of a click at the point of the bar: the arrows step a line, the trough a page.
USHORT ScrollCommandAt(const RECTL& bar, bool vertical, const ScrollAxis& axis, POINTL point) {
  if (!Inside(bar, point)) return 0;
  BarParts parts = PartsOf(bar, vertical);
  if (Inside(parts.back, point)) return SB_LINEUP;
  if (Inside(parts.forward, point)) return SB_LINEDOWN;
  RECTL slider = SliderOf(parts.trough, vertical, axis);
  // A click on the slider yields 0.
  if (Inside(slider, point)) return 0;
  // Above the slider on a vertical bar, or left of it on a horizontal one, pages back.
  bool before = vertical ? point.y >= slider.yTop : point.x < slider.xLeft;
  return before ? SB_PAGEUP : SB_PAGEDOWN;
}

}  // namespace

ScrollLayout LayOutScrollBars(const RECTL& inner, bool vertical, bool horizontal) {
  ScrollLayout layout{inner, std::nullopt, std::nullopt};
  if (vertical) {
    // max keeps the content from turning inside out when it is narrower than the bar.
    layout.content.xRight = std::max(inner.xLeft, inner.xRight - kScrollBarSize);
    layout.vertical = RECTL{layout.content.xRight, inner.yBottom, inner.xRight, inner.yTop};
  }
  if (horizontal) {
    layout.content.yBottom = std::min(inner.yTop, inner.yBottom + kScrollBarSize);
    layout.horizontal =
        RECTL{inner.xLeft, inner.yBottom, layout.content.xRight, layout.content.yBottom};
    // The vertical bar is raised above the horizontal one, which stops at the content's right
    // edge, so the bottom-right corner belongs to neither bar.
    if (layout.vertical) layout.vertical->yBottom = layout.content.yBottom;
  }
  return layout;
}

void PaintScrollBar(HPS hps, const RECTL& bar, bool vertical, const ScrollAxis& axis) {
  RECTL whole = bar;
  WinFillRect(hps, &whole, SYSCLR_SCROLLBAR);
  BarParts parts = PartsOf(bar, vertical);
  bool scrolls = axis.total > axis.visible;
  PaintBevel(hps, parts.back, false);
  PaintBevel(hps, parts.forward, false);
  PaintArrow(hps, parts.back, vertical ? 0 : 2, scrolls && axis.first > 0);
  PaintArrow(hps, parts.forward, vertical ? 1 : 3, scrolls && axis.first < axis.Last());
  if (scrolls) PaintBevel(hps, SliderOf(parts.trough, vertical, axis), false);
}

std::optional<ScrollClick> ScrollClickAt(const ScrollLayout& layout, const ScrollAxis& vertical,
                                         const ScrollAxis& horizontal, POINTL point) {
  if (const auto& bar = layout.vertical) {
    USHORT command = ScrollCommandAt(*bar, true, vertical, point);
    // A point at or right of the vertical bar's left edge, including the corner below it, counts
    // as a vertical click with command 0.
    if (command != 0 || point.x >= bar->xLeft) return ScrollClick{true, command};
  }
  if (const auto& bar = layout.horizontal) {
    USHORT command = ScrollCommandAt(*bar, false, horizontal, point);
    // Likewise, a point below the horizontal bar's top that the bar does not return a command for,
    // such as the corner, counts as horizontal with 0.
    if (command != 0 || point.y < bar->yTop) return ScrollClick{false, command};
  }
  return std::nullopt;
}

LONG ScrolledFirst(const ScrollAxis& axis, USHORT command, LONG position) {
  LONG page = std::max<LONG>(axis.line, axis.visible - axis.line);
  LONG first = axis.first;
  switch (command) {
    case SB_LINEUP:
      first -= axis.line;
      break;
    case SB_LINEDOWN:
      first += axis.line;
      break;
    case SB_PAGEUP:
      first -= page;
      break;
    case SB_PAGEDOWN:
      first += page;
      break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      first = position;
      break;
    default:
      break;
  }
  // Every result is clamped, including slider positions; an unknown command leaves first as it
  // was, still clamped.
  return std::clamp<LONG>(first, 0, axis.Last());
}

LONG FirstShowing(const ScrollAxis& axis, LONG from, LONG count) {
  LONG first = axis.first;
  // Scrolls until the end of the range shows, then lets the start win; for example, first 0,
  // visible 10, from 15, count 3 gives 8.
  if (from + count > first + axis.visible) first = from + count - axis.visible;
  if (from < first) first = from;
  return std::clamp<LONG>(first, 0, axis.Last());
}

}  // namespace pm
