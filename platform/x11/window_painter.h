// The display back end's public face: a picture of a PM window painted into an X drawable, and
// the X events a windowless plug-in is handed, read without the caller seeing Xlib.
#pragma once

#include <optional>

#include "platform/os2/os2def.h"
#include "platform/os2/pmext.h"

// Where a window is painted: the display, its visual and depth, and the drawable.
struct Os2XDrawable {
  void* display = nullptr;  // Display*
  void* visual = nullptr;   // Visual*; none: the display's default visual
  ULONG depth = 0;
  unsigned long drawable = 0;  // an X Pixmap or Window
};

// The drawable of a GraphicsExpose event; none for every other kind of event.
OS2EXT std::optional<unsigned long> Os2ExposedDrawable(const void* xEvent);

// Paints the picture (of a window, Os2RenderWindow) into target with its top row at y and its
// left column at x; false when there is no display or the display refuses the picture.
OS2EXT bool Os2PaintImageInto(const Os2Image& picture, const Os2XDrawable& target, LONG x, LONG y);
