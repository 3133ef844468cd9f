// Presentation spaces: a window's place on a surface, with the drawing attributes of GPI.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pm/font.h"
#include "platform/pm/surface.h"

namespace pm {

struct PresentationSpace {
  HWND hwnd = NULLHANDLE;
  Canvas canvas;
  Font font;
  LONG color = -3;      // CLR_DEFAULT
  LONG backColor = -3;  // CLR_DEFAULT
  bool rgb = false;
  POINTL position = {0, 0};
};

PresentationSpace* FindPresentationSpace(HPS hps);

// The RGB value of a colour argument in this presentation space (index, RGB or system colour);
// CLR_DEFAULT gives the fallback.
uint32_t ResolveColor(const PresentationSpace& ps, LONG color, uint32_t fallback);
// The RGB value of a system colour (SYSCLR_*), or none for another value.
std::optional<uint32_t> SystemColor(LONG color);
// The RGB value of an index of the default colour table.
uint32_t IndexColor(LONG index);

// While a window tree is rendered its windows draw on the render surface instead of the screen.
void SetRenderTarget(HWND root, Surface* surface);
void ClearRenderTarget();

}  // namespace pm
