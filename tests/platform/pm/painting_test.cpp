// Painting: presentation spaces on the window's place, colours in index and RGB mode, text,
// bitmaps from resources, clipping to the parent, and pictures of window trees as PNG files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/os2/os2.h"
#include "platform/os2/pmext.h"
#include "tests/platform/pm/pm_test_ids.h"
#include "tests/support/temp_dir.h"

namespace {

// Expected pixel colours as 0xRRGGBB, in the form Os2Image::At returns them.
constexpr ULONG kRed = 0xFF0000;
constexpr ULONG kGreen = 0x00FF00;
constexpr ULONG kBlue = 0x0000FF;
constexpr ULONG kBlack = 0x000000;
constexpr ULONG kGray = 0xCCCCCC;

// SetUp loads this bitmap and PainterProcedure draws it, so it must be loaded before the window is
// rendered.
HBITMAP bitmap = NULLHANDLE;

// Red all over, a green square in RGB mode at (10, 10)-(20, 20), the bitmap at (30, 5) and the
// text "Hi" at the top left.
MRESULT PainterProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  // The presentation space starts in index mode, so CLR_RED is read as a colour index here.
  WinFillRect(hps, &update, CLR_RED);
  // From here on, colour values are read as RGB, so kGreen is drawn as 0x00FF00 and not taken as
  // an index.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // xLeft, yBottom, xRight, yTop; the test cases expect (10, 10) to be filled and (20, 20) to be
  // left out.
  RECTL square = {10, 10, 20, 20};
  WinFillRect(hps, &square, LONG(kGreen));
  POINTL at = {30, 5};
  WinDrawBitmap(hps, bitmap, nullptr, &at, 0, 0, DBM_NORMAL);
  // A cell 20 pixels high at the top of the update rectangle; y grows upward.
  RECTL text = {0, update.yTop - 20, 40, update.yTop};
  WinDrawText(hps, -1, "Hi", &text, CLR_BLACK, 0, DT_LEFT | DT_TOP);
  WinEndPaint(hps);
  return MRFROMLONG(0);
}

// A child that paints itself gray.
MRESULT GrayProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinFillRect(hps, &update, SYSCLR_DIALOGBACKGROUND);
  WinEndPaint(hps);
  return MRFROMLONG(0);
}

class PaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WinRegisterClass(1, "Painter", PainterProcedure, 0, 0));
    ASSERT_TRUE(WinRegisterClass(1, "Gray", GrayProcedure, 0, 0));
    window_ = WinCreateWindow(HWND_DESKTOP, "Painter", "", WS_VISIBLE, 100, 100, 80, 60, NULLHANDLE,
                              HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(window_, NULLHANDLE);
    HPS hps = WinGetPS(window_);
    // The tests expect this resource to be 3 by 2 pixels at 4 bits per pixel.
    bitmap = GpiLoadBitmap(hps, NULLHANDLE, ID_THREE_BY_TWO, 0, 0);
    WinReleasePS(hps);
  }
  void TearDown() override {
    WinDestroyWindow(window_);
    GpiDeleteBitmap(bitmap);
  }
  HWND window_ = NULLHANDLE;
};

TEST_F(PaintingTest, BitmapResourceKeepsItsSizeAndRows) {
  ASSERT_NE(bitmap, NULLHANDLE);
  BITMAPINFOHEADER2 header;
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(bitmap, &header));
  EXPECT_EQ(header.cx, 3u);
  EXPECT_EQ(header.cy, 2u);
  EXPECT_EQ(header.cBitCount, 4u);
  // An id with no resource gives no bitmap.
  EXPECT_EQ(GpiLoadBitmap(NULLHANDLE, NULLHANDLE, 999, 0, 0), NULLHANDLE);
}

TEST_F(PaintingTest, RenderedPixelsFollowTheDrawingCalls) {
  Os2Image image = Os2RenderWindow(window_);
  ASSERT_EQ(image.width, 80);
  ASSERT_EQ(image.height, 60);
  struct Case {
    const char* what;
    LONG x, y;
    ULONG color;
  };
  // The bitmap's rows are counted from the bottom: the row at y 5 reads red, green, blue, and the
  // row at y 6 starts blue and ends red.
  const Case cases[] = {
      {"index colour fills the window", 0, 0, kRed},
      {"top right corner", 79, 59, kRed},
      {"RGB square, lower-left corner included", 10, 10, kGreen},
      {"RGB square, upper-right corner excluded", 20, 20, kRed},
      {"bitmap bottom row left", 30, 5, kRed},
      {"bitmap bottom row middle", 31, 5, kGreen},
      {"bitmap bottom row right", 32, 5, kBlue},
      {"bitmap top row", 30, 6, kBlue},
      {"bitmap top row right", 32, 6, kRed},
      {"beside the bitmap", 33, 5, kRed},
  };
  for (const Case& c : cases) EXPECT_EQ(image.At(c.x, c.y), c.color) << c.what;
  // "Hi" leaves black pixels in its cell at the top left: the H's left stem.
  int black = 0;
  for (LONG y = 40; y < 60; ++y)
    for (LONG x = 0; x < 12; ++x) black += image.At(x, y) == kBlack;
  EXPECT_GE(black, 14);
}

TEST_F(PaintingTest, ChildrenPaintOverTheirParentAndAreClippedToIt) {
  // The child, 30 by 30 pixels at (70, 50), reaches past the 80 by 60 parent, so only its 10 by 10
  // corner inside the parent is drawn.
  HWND child = WinCreateWindow(window_, "Gray", "", WS_VISIBLE, 70, 50, 30, 30, window_, HWND_TOP,
                               2, nullptr, nullptr);
  ASSERT_NE(child, NULLHANDLE);
  Os2Image image = Os2RenderWindow(window_);
  EXPECT_EQ(image.At(69, 49), kRed);
  EXPECT_EQ(image.At(70, 50), kGray);
  EXPECT_EQ(image.At(79, 59), kGray);
  WinShowWindow(child, FALSE);
  // A hidden child is no longer painted, so the parent's red shows again.
  EXPECT_EQ(Os2RenderWindow(window_).At(70, 50), kRed);
}

// A drop-down list's window reaches over the controls below it, which show while it is folded.
TEST_F(PaintingTest, FoldedComboBoxPaintsOnlyItsEntryLine) {
  // The box fills the whole window; the checks below expect only its top 14 rows to be painted
  // while it is folded.
  HWND combo = WinCreateWindow(window_, WC_COMBOBOX, "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 80,
                               60, window_, HWND_TOP, 2, nullptr, nullptr);
  ASSERT_NE(combo, NULLHANDLE);
  Os2Image image = Os2RenderWindow(window_);
  EXPECT_NE(image.At(40, 52), kRed) << "the entry line, 14 pixels at the top";
  EXPECT_EQ(image.At(40, 45), kRed) << "below it the parent shows";
  EXPECT_EQ(image.At(0, 0), kRed);
}

TEST_F(PaintingTest, DrawingOutsideThePaintCycleReachesTheScreen) {
  HPS hps = WinGetPS(window_);
  RECTL all = {0, 0, 80, 60};
  WinFillRect(hps, &all, CLR_BLUE);
  POINTL point = {3, 4};
  // The fill used an index colour, but GpiQueryPel returns the pixel as RGB.
  EXPECT_EQ(GpiQueryPel(hps, &point), LONG(kBlue));
  WinReleasePS(hps);
  // The capture is expected to show the fill made through WinGetPS, outside WM_PAINT.
  Os2Image screen = Os2CaptureWindow(window_);
  EXPECT_EQ(screen.At(0, 0), kBlue);
  EXPECT_EQ(screen.At(79, 59), kBlue);
}

TEST_F(PaintingTest, TextBoxGrowsWithThePointSizeOfTheFont) {
  struct Case {
    const char* font;
    LONG width;
  };
  // "abc" is expected to be 18 pixels wide in both 10-point fonts and 36 pixels wide at 14 points.
  // Each WinGetPS is made after the font is set, so it picks up that font.
  for (const Case& c :
       {Case{"10.Helv", 18}, Case{"9.WarpSans", 18}, Case{"14.Times New Roman", 36}}) {
    WinSetPresParam(window_, PP_FONTNAMESIZE, ULONG(strlen(c.font) + 1), PVOID(c.font));
    HPS hps = WinGetPS(window_);
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(hps, 3, "abc", TXTBOX_COUNT, box));
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x, c.width) << c.font;
    // y grows upward, so the top of the box lies above its bottom.
    EXPECT_GT(box[TXTBOX_TOPLEFT].y, box[TXTBOX_BOTTOMLEFT].y) << c.font;
    WinReleasePS(hps);
  }
}

TEST_F(PaintingTest, PictureIsWrittenAsPng) {
  testing_support::TempDir dir;
  std::string path = dir.File("window.png");
  ASSERT_TRUE(Os2WritePng(Os2RenderWindow(window_), path));
  std::ifstream file(path, std::ios::binary);
  std::string signature(8, '\0');
  file.read(signature.data(), 8);
  // These are the 8 signature bytes that begin every PNG file.
  EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
