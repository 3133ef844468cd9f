// The scroll bars that list boxes and multi-line edits draw inside their own rectangle, and what
// a click on one or a WM_VSCROLL / WM_HSCROLL command does to the part shown.
#pragma once

#include <optional>

#include "platform/os2/os2def.h"
#include "platform/os2/pmwin.h"

namespace pm {

constexpr LONG kScrollBarSize = 11;

// One direction of a scrolled view, in the control's own steps (rows, pixels).
struct ScrollAxis {
  LONG first = 0;    // the first step shown
  LONG visible = 0;  // steps that fit
  LONG total = 0;    // steps there are
  LONG line = 1;     // steps of one arrow click
  LONG Last() const { return total > visible ? total - visible : 0; }
};

// The control's inner rectangle divided into what it shows and the bars it asked for.
struct ScrollLayout {
  RECTL content{};
  std::optional<RECTL> vertical;
  std::optional<RECTL> horizontal;
};
ScrollLayout LayOutScrollBars(const RECTL& inner, bool vertical, bool horizontal);

void PaintScrollBar(HPS hps, const RECTL& bar, bool vertical, const ScrollAxis& axis);

// A click that fell on one of the layout's bars, or on the corner beside them, and its SB_*
// command: the arrows step a line, the trough a page, the slider and the corner nothing (0).
struct ScrollClick {
  bool vertical = true;
  USHORT command = 0;
};
std::optional<ScrollClick> ScrollClickAt(const ScrollLayout& layout, const ScrollAxis& vertical,
                                         const ScrollAxis& horizontal, POINTL point);

// The first step after the command (SB_SLIDERPOSITION and SB_SLIDERTRACK take the position),
// kept within the axis.
LONG ScrolledFirst(const ScrollAxis& axis, USHORT command, LONG position);

// The first step that shows the steps [from, from + count) when they are not shown whole.
LONG FirstShowing(const ScrollAxis& axis, LONG from, LONG count);

}  // namespace pm
