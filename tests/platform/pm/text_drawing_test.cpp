// WinDrawText keeps to its rectangle: nothing drawn outside it, no character in part, and a word
// longer than a line is not split.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os2/os2.h"
#include "platform/os2/pmext.h"

namespace {

constexpr ULONG kInk = 0x000000;

struct Drawn {
  LONG characters = 0;
  Os2Image picture;
};

// The text drawn in black on a white window of 120 x 40 with a presentation-parameter font.
Drawn Draw(const char* text, RECTL rect, ULONG flags, const char* font = nullptr) {
  HWND window = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE | SS_BKGNDRECT, 0, 0, 120,
                                40, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  LONG white = 0xFFFFFF;
  WinSetPresParam(window, PP_BACKGROUNDCOLOR, sizeof white, &white);
  if (font != nullptr)
    WinSetPresParam(window, PP_FONTNAMESIZE, ULONG(std::strlen(font) + 1), const_cast<char*>(font));
  Os2DispatchPending();
  Os2RenderWindow(window);
  HPS hps = WinGetPS(window);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  Drawn drawn;
  drawn.characters = WinDrawText(hps, -1, text, &rect, LONG(kInk), 0, flags);
  WinReleasePS(hps);
  drawn.picture = Os2CaptureWindow(window);
  WinDestroyWindow(window);
  return drawn;
}

bool InkOutside(const Os2Image& picture, const RECTL& rect) {
  for (LONG y = 0; y < picture.height; ++y)
    for (LONG x = 0; x < picture.width; ++x) {
      bool inside = x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
      if (!inside && picture.At(x, y) == kInk) return true;
    }
  return false;
}

// The rightmost column with ink, or -1.
LONG LastInkColumn(const Os2Image& picture) {
  for (LONG x = picture.width - 1; x >= 0; --x)
    for (LONG y = 0; y < picture.height; ++y)
      if (picture.At(x, y) == kInk) return x;
  return -1;
}

TEST(TextDrawing, StaysInsideItsRectangleWithWholeCharacters) {
  struct Case {
    const char* name;
    const char* text;
    RECTL rect;
    ULONG flags;
    const char* font;
    LONG characters;
  };
  // The default cell is 6 x 10 pixels, 14 points draw twice as large.
  const Case cases[] = {
      {"left, too wide", "Description:", {10, 10, 40, 20}, DT_LEFT | DT_TOP, nullptr, 5},
      {"centred, too wide", "Settings...", {10, 10, 21, 30}, DT_CENTER | DT_VCENTER, nullptr, 1},
      {"right, too wide", "Extents:qvc", {50, 5, 80, 15}, DT_RIGHT | DT_TOP, nullptr, 5},
      {"large font, low box", "Quorvex", {0, 10, 100, 22}, DT_LEFT | DT_TOP, "14.Helv", 7},
      {"fits", "Name:", {0, 0, 120, 40}, DT_LEFT | DT_BOTTOM, nullptr, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawn drawn = Draw(c.text, c.rect, c.flags, c.font);
    EXPECT_EQ(drawn.characters, c.characters);
    EXPECT_FALSE(InkOutside(drawn.picture, c.rect));
    // The glyphs are 5 pixels in a 6-pixel cell: whole characters end a pixel short of a cell.
    LONG last = LastInkColumn(drawn.picture);
    ASSERT_GE(last, 0);
    if (c.characters * 6 < c.rect.xRight - c.rect.xLeft) continue;
    EXPECT_LT(last, c.rect.xLeft + c.characters * 6 - 1) << "no character drawn in part";
  }
}

TEST(TextDrawing, WordBreakingKeepsALongWordWhole) {
  // Ten characters a line: "Homepage:" fits, the address is longer than a line.
  Drawn drawn =
      Draw("Homepage: https://quorvex.example/", {0, 0, 60, 40}, DT_LEFT | DT_TOP | DT_WORDBREAK);
  EXPECT_EQ(drawn.characters, 9 + 10) << "the address on a line of its own, cut at its end";
}

}  // namespace
