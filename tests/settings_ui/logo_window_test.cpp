// The plug-in window of "plugin/win32" through the real library: layout on window positions and
// rendered pixels, the animation on the platform clock, the EMBED options and the font rule.
#include <gtest/gtest.h>

#include <string>

#include "tests/settings_ui/logo_bitmap.h"
#include "tests/settings_ui/plugin_page.h"
#include "tests/support/scoped_environment.h"

namespace settings_ui_test {
namespace {

constexpr ULONG kSettingsButton = 100;
constexpr ULONG kTimer = 100;

ULONG Background() {
  return ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
}

struct Layout {
  LONG width;
  LONG height;
  LONG logoX;
  LONG logoY;
  bool button;
};

// Every pixel of the picture: the frame's bitmap where the logo lies, the button's own
// drawing where it lies, the dialog background elsewhere.
void ExpectPicture(const Os2Image& image, const Layout& layout, int frame,
                   const std::string& name) {
  LogoBitmap logo(frame);
  ASSERT_TRUE(logo.Valid()) << name;
  ASSERT_EQ(image.width, layout.width) << name;
  ASSERT_EQ(image.height, layout.height) << name;
  int wrong = 0;
  for (LONG y = 0; y < image.height; ++y) {
    for (LONG x = 0; x < image.width; ++x) {
      if (layout.button && x >= 90 && y >= (layout.height - 32) / 2 &&
          y < (layout.height - 32) / 2 + 32)
        continue;
      LONG bx = x - layout.logoX, by = y - layout.logoY;
      bool inLogo = bx >= 0 && bx < LogoBitmap::kWidth && by >= 0 && by < LogoBitmap::kHeight;
      ULONG expected = inLogo ? logo.At(bx, by) : Background();
      if (image.At(x, y) != expected && ++wrong <= 3) {
        ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") is " << std::hex
                      << image.At(x, y) << ", expected " << expected;
      }
    }
  }
}

TEST(LogoWindow, LayoutOnPositionsAndPixels) {
  const Layout cases[] = {
      {200, 40, 0, 10, true},    // logo at the left, button beside it
      {101, 40, 0, 10, true},    // the narrowest window with a button
      {100, 40, 6, 10, false},   // no button: the logo centred
      {60, 40, -14, 10, false},  // narrower than the logo: clipped on both sides
      {200, 10, 0, -4, true},    // lower than the logo: (10 - 19) / 2 truncates to -4
      {200, 0, 0, -9, true},     // (0 - 19) / 2 truncates to -9
  };
  QuorvexLibrary library;
  PageWindow page;
  for (const Layout& layout : cases) {
    std::string name = std::to_string(layout.width) + " x " + std::to_string(layout.height);
    Embed embed(library, page.Handle(), layout.width, layout.height);
    ASSERT_EQ(embed.created, NPERR_NO_ERROR) << name;
    ASSERT_EQ(embed.placed, NPERR_NO_ERROR) << name;
    HWND button = WinWindowFromID(embed.Window(), kSettingsButton);
    ASSERT_EQ(button != NULLHANDLE, layout.button) << name;
    if (button != NULLHANDLE) {
      SWP place{};
      ASSERT_TRUE(WinQueryWindowPos(button, &place));
      EXPECT_EQ(place.x, 90) << name;
      EXPECT_EQ(place.y, (layout.height - 32) / 2) << name;
      EXPECT_EQ(place.cx, layout.width - 90) << name;
      EXPECT_EQ(place.cy, 32) << name;
      char text[32] = "";
      WinQueryWindowText(button, sizeof text, text);
      EXPECT_STREQ(text, "Settings...") << name;
      EXPECT_TRUE(WinQueryWindowULong(button, QWL_STYLE) & BS_DEFAULT) << name;
    }
    if (layout.height > 0) ExpectPicture(Os2RenderWindow(embed.Window()), layout, 0, name);
  }
}

// Windows lower than the logo cut it, LogoY being (height - 19) / 2 truncated toward zero. The
// whole name (ANIMATE=no: bitmap 4007) has no two equal rows, so the picture shows exactly which
// rows are cut; a division rounding down would shift it by one row where the difference is odd.
TEST(LogoWindow, LowWindowsCutTheLogo) {
  const Layout cases[] = {
      {100, 18, 6, 0, false},   // -1 / 2 is 0: the top row is cut, not the bottom one
      {100, 10, 6, -4, false},  // the bottom 4 rows are cut, rows 4 to 13 show
      {100, 2, 6, -8, false},   // -17 / 2 is -8: rows 8 and 9
      {100, 1, 6, -9, false},   // row 9 alone, where height 0 puts the logo too
  };
  QuorvexLibrary library;
  PageWindow page;
  for (const Layout& layout : cases) {
    std::string name = "height " + std::to_string(layout.height);
    Embed embed(library, page.Handle(), layout.width, layout.height,
                {{"type", "plugin/win32"}, {"ANIMATE", "no"}});
    ASSERT_EQ(embed.placed, NPERR_NO_ERROR) << name;
    ExpectPicture(Os2RenderWindow(embed.Window()), layout, 7, name);
  }
}

TEST(LogoWindow, AnimationShowsOneFrameEvery200Milliseconds) {
  QuorvexLibrary library;
  PageWindow page;
  Embed embed(library, page.Handle(), 100, 19);
  const Layout layout{100, 19, 6, 0, false};
  ASSERT_TRUE(Os2TimerRunning(embed.Window(), kTimer));
  ExpectPicture(Os2RenderWindow(embed.Window()), layout, 0, "start");
  Os2AdvanceClock(199);
  ExpectPicture(Os2CaptureWindow(embed.Window()), layout, 0, "after 199 ms");
  for (int step = 1; step <= 9; ++step) {
    Os2AdvanceClock(step == 1 ? 1 : 200);
    ExpectPicture(Os2CaptureWindow(embed.Window()), layout, step % 8,
                  "step " + std::to_string(step));
  }
}

TEST(LogoWindow, AnimateOption) {
  struct Case {
    const char* name;
    Attributes attributes;
    bool animates;
  };
  const Case cases[] = {
      {"ANIMATE=no", {{"type", "plugin/win32"}, {"ANIMATE", "no"}}, false},
      {"animate=Off", {{"type", "plugin/win32"}, {"animate", "Off"}}, false},
      {"later attribute wins", {{"animate", "no"}, {"Animate", "YES"}}, true},
      {"ANIMATE=maybe", {{"type", "plugin/win32"}, {"ANIMATE", "maybe"}}, true},
      {"argc 1 examines nothing", {{"ANIMATE", "FALSE"}}, true},
      {"no attributes", {}, true},
  };
  QuorvexLibrary library;
  PageWindow page;
  const Layout layout{100, 19, 6, 0, false};
  for (const Case& c : cases) {
    Embed embed(library, page.Handle(), 100, 19, c.attributes);
    EXPECT_EQ(Os2TimerRunning(embed.Window(), kTimer), c.animates) << c.name;
    // Without animation the only frame is bitmap 4007, the whole name.
    int first = c.animates ? 0 : 7;
    ExpectPicture(Os2RenderWindow(embed.Window()), layout, first, c.name);
    Os2AdvanceClock(200);
    ExpectPicture(Os2CaptureWindow(embed.Window()), layout, c.animates ? 1 : 7, c.name);
  }
}

TEST(LogoWindow, FontRuleFollowsTheSystemVersion) {
  struct Case {
    const char* version;
    Attributes attributes;
    const char* font;
  };
  const Case cases[] = {
      {"20.30", {{"type", "plugin/win32"}, {"FONT", "12.Helv"}}, "12.Helv"},
      {"20.30", {{"type", "plugin/win32"}}, "(none)"},
      {"20.40", {{"type", "plugin/win32"}}, "9.WarpSans"},
      {"20.45", {{"type", "plugin/win32"}, {"FONT", "12.Helv"}}, "9.WarpSans"},
      {"20.45", {{"FONT", "12.Helv"}, {"NODEFFONT", "TRUE"}}, "12.Helv"},
      {"20.45", {{"FONT", "12.Helv"}, {"NODEFFONT", "no"}}, "9.WarpSans"},
      {"20.45", {{"type", "plugin/win32"}, {"NODEFFONT", "on"}}, "(none)"},
  };
  QuorvexLibrary library;
  PageWindow page;
  for (const Case& c : cases) {
    std::string name = std::string(c.version) + " with " + std::to_string(c.attributes.size()) +
                       " attributes, expecting " + c.font;
    testing_support::ScopedEnvironment version("OS2_VERSION", c.version);
    Embed embed(library, page.Handle(), 200, 40, c.attributes);
    EXPECT_EQ(FontOf(embed.Window()), c.font) << name;
  }
}

TEST(LogoWindow, NullWindowsBuildNothingAndAnotherWindowTakesTheObject) {
  QuorvexLibrary library;
  PageWindow page;
  HWND window = WinCreateWindow(page.Handle(), WC_STATIC, "", WS_VISIBLE, 10, 10, 200, 40,
                                page.Handle(), HWND_TOP, 100, nullptr, nullptr);
  NPP_t npp{};
  ASSERT_EQ(library.functions.newp(const_cast<char*>("plugin/win32"), &npp, NP_EMBED, 0, nullptr,
                                   nullptr, nullptr),
            NPERR_NO_ERROR);
  NPWindow none{NULLHANDLE, 0, 0, 0, 0, {}};
  EXPECT_EQ(library.functions.setwindow(&npp, &none), NPERR_NO_ERROR);
  EXPECT_EQ(library.functions.setwindow(&npp, nullptr), NPERR_NO_ERROR);
  EXPECT_FALSE(Os2TimerRunning(window, kTimer)) << "no main window before a real one";
  EXPECT_EQ(WinWindowFromID(window, kSettingsButton), NULLHANDLE);
  NPWindow real{window, 10, 10, 200, 40, {}};
  EXPECT_EQ(library.functions.setwindow(&npp, &real), NPERR_NO_ERROR);
  EXPECT_TRUE(Os2TimerRunning(window, kTimer));
  EXPECT_EQ(real.y, 10) << "a settings instance keeps y";
  EXPECT_EQ(library.functions.setwindow(&npp, &real), NPERR_NO_ERROR);
  EXPECT_NE(WinWindowFromID(window, kSettingsButton), NULLHANDLE);

  // Another window for the instance: the object moves over with its button and animation.
  HWND other = WinCreateWindow(page.Handle(), WC_STATIC, "", WS_VISIBLE, 10, 60, 200, 40,
                               page.Handle(), HWND_TOP, 101, nullptr, nullptr);
  NPWindow moved{other, 10, 60, 200, 40, {}};
  EXPECT_EQ(library.functions.setwindow(&npp, &moved), NPERR_NO_ERROR);
  EXPECT_FALSE(Os2TimerRunning(window, kTimer));
  EXPECT_TRUE(Os2TimerRunning(other, kTimer));
  EXPECT_EQ(WinWindowFromID(window, kSettingsButton), NULLHANDLE);
  EXPECT_NE(WinWindowFromID(other, kSettingsButton), NULLHANDLE);
  ExpectPicture(Os2RenderWindow(other), {200, 40, 0, 10, true}, 0, "moved");

  EXPECT_EQ(library.functions.destroy(&npp, nullptr), NPERR_NO_ERROR);
  EXPECT_FALSE(Os2TimerRunning(other, kTimer)) << "the timer ends with the window object";
  EXPECT_EQ(WinWindowFromID(other, kSettingsButton), NULLHANDLE);
  WinDestroyWindow(window);
  WinDestroyWindow(other);
}

TEST(LogoWindow, HeightChangeCentresAgainWidthChangeAlone) {
  QuorvexLibrary library;
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  HWND button = WinWindowFromID(embed.Window(), kSettingsButton);
  WinSetWindowPos(embed.Window(), NULLHANDLE, 0, 0, 200, 60, SWP_SIZE);
  Os2DispatchPending();
  ExpectPicture(Os2CaptureWindow(embed.Window()), {200, 60, 0, 20, true}, 0, "height 60");
  SWP place{};
  WinQueryWindowPos(button, &place);
  EXPECT_EQ(place.y, 14);
  WinSetWindowPos(embed.Window(), NULLHANDLE, 0, 0, 150, 60, SWP_SIZE);
  Os2DispatchPending();
  ExpectPicture(Os2RenderWindow(embed.Window()), {150, 60, 0, 20, true}, 0, "width 150");
  WinQueryWindowPos(button, &place);
  EXPECT_EQ(place.x, 90) << "the button keeps its place";
}

TEST(LogoWindow, BrowserDestroyingTheWindowFirst) {
  QuorvexLibrary library;
  PageWindow page;
  HWND window = WinCreateWindow(page.Handle(), WC_STATIC, "", WS_VISIBLE, 10, 10, 200, 40,
                                page.Handle(), HWND_TOP, 100, nullptr, nullptr);
  NPP_t npp{};
  ASSERT_EQ(library.functions.newp(const_cast<char*>("plugin/win32"), &npp, NP_EMBED, 0, nullptr,
                                   nullptr, nullptr),
            NPERR_NO_ERROR);
  NPWindow npWindow{window, 10, 10, 200, 40, {}};
  ASSERT_EQ(library.functions.setwindow(&npp, &npWindow), NPERR_NO_ERROR);
  WinDestroyWindow(window);
  EXPECT_FALSE(Os2TimerRunning(window, kTimer));
  Os2AdvanceClock(1000);
  EXPECT_EQ(library.functions.destroy(&npp, nullptr), NPERR_NO_ERROR);
}

}  // namespace
}  // namespace settings_ui_test

namespace settings_ui_test {
namespace {

// Dark pixels on the button's face, inside its frame: its label.
int LabelPixels(const Os2Image& image, LONG left, LONG bottom, LONG width, LONG height) {
  int count = 0;
  for (LONG y = bottom + 2; y < bottom + height - 2; ++y)
    for (LONG x = left + 2; x < left + width - 2; ++x)
      if (image.At(x, y) == 0x000000) ++count;
  return count;
}

// A button too narrow for "Settings..." shows a plain face, not a piece of the text.
TEST(LogoWindow, TheButtonShowsItsWholeLabelOrNone) {
  struct Case {
    LONG width;
    bool label;
  };
  // "Settings..." is 66 pixels wide; the button is the window less 90 pixels, with a frame.
  const Case cases[] = {{200, true}, {158, true}, {157, false}, {101, false}};
  QuorvexLibrary library;
  PageWindow page;
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    Embed embed(library, page.Handle(), c.width, 40);
    Os2Image image = Os2RenderWindow(embed.Window());
    int pixels = LabelPixels(image, 90, 4, c.width - 90, 32);
    EXPECT_EQ(pixels > 0, c.label) << pixels << " label pixels";
  }
}

}  // namespace
}  // namespace settings_ui_test
