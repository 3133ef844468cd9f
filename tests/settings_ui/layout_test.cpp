// What the user sees of the settings windows: every label, button text and group title fits its
// control whole, no two controls cover each other, at the template size and enlarged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/settings_ui/dialog_probe.h"
#include "tests/settings_ui/settings_fixture.h"

namespace settings_ui_test {
namespace {

using Step = Os2DialogStep;

constexpr ULONG kNoId = 0xFFFF;
constexpr ULONG kEdit = 120, kScan = 107;

struct Box {
  HWND window;
  RECTL rect;  // in the parent's coordinates
};

std::string ClassOf(HWND window) {
  char name[32] = "";
  WinQueryClassName(window, sizeof name, name);
  return name;
}

RECTL PlaceOf(HWND window) {
  SWP place{};
  WinQueryWindowPos(window, &place);
  return {place.x, place.y, place.x + place.cx, place.y + place.cy};
}

bool Intersect(const RECTL& a, const RECTL& b) {
  return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

// Width and height of the text in the control's own font, without its mnemonic mark.
std::pair<LONG, LONG> TextSize(HWND control) {
  std::string text = Text(control);
  std::erase(text, '~');
  POINTL box[TXTBOX_COUNT] = {};
  HPS hps = WinGetPS(control);
  GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box);
  WinReleasePS(hps);
  return {box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x,
          box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y};
}

bool IsGroupBox(HWND window) {
  return ClassOf(window) == "#5" &&
         (WinQueryWindowULong(window, QWL_STYLE) & 0x000F) == SS_GROUPBOX;
}

// Checks the visible controls directly inside the window; names the window in every failure.
void ExpectReadable(HWND container, const std::string& where) {
  SCOPED_TRACE(where);
  std::vector<Box> boxes;
  std::vector<Box> groups;
  for (HWND child = WinQueryWindow(container, QW_TOP); child != NULLHANDLE;
       child = WinQueryWindow(child, QW_NEXT)) {
    if (!WinIsWindowVisible(child)) continue;
    std::string kind = ClassOf(child);
    RECTL rect = PlaceOf(child);
    std::string name = kind + " \"" + Text(child) + "\"";
    auto [width, height] = TextSize(child);
    bool label = kind == "#5" && WinQueryWindowUShort(child, QWS_ID) == kNoId;
    if (IsGroupBox(child)) {
      // The title band: the text's height at the top, over the title and its margins.
      groups.push_back({child, rect});
      boxes.push_back(
          {child, {rect.xLeft, rect.yTop - height, rect.xLeft + 6 + width + 1, rect.yTop}});
      continue;
    }
    if (label) {
      EXPECT_LE(width, rect.xRight - rect.xLeft) << name << " is cut at the right";
      EXPECT_LE(height, rect.yTop - rect.yBottom) << name << " is cut in height";
    }
    if (kind == "#3") {
      bool push = (WinQueryWindowULong(child, QWL_STYLE) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON;
      LONG room = rect.xRight - rect.xLeft - (push ? 2 : 14);
      EXPECT_LE(width, room) << name << " does not fit its button";
      EXPECT_LE(height, rect.yTop - rect.yBottom) << name;
    }
    // A folded combo box shows its entry line only; the list below it is not on the screen.
    if (kind == "#2") rect.yBottom = std::max(rect.yBottom, rect.yTop - 14);
    boxes.push_back({child, rect});
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(Intersect(boxes[i].rect, boxes[j].rect))
          << "\"" << Text(boxes[i].window) << "\" and \"" << Text(boxes[j].window)
          << "\" cover each other";
  // What lies in a group lies inside its frame, below the frame's top line.
  for (const Box& group : groups) {
    auto [width, height] = TextSize(group.window);
    RECTL inside = {group.rect.xLeft + 1, group.rect.yBottom + 1, group.rect.xRight - 1,
                    group.rect.yTop - height / 2 - 1};
    for (const Box& box : boxes) {
      if (box.window == group.window || !Intersect(box.rect, group.rect)) continue;
      EXPECT_TRUE(box.rect.xLeft >= inside.xLeft && box.rect.xRight <= inside.xRight &&
                  box.rect.yBottom >= inside.yBottom && box.rect.yTop <= inside.yTop)
          << "\"" << Text(box.window) << "\" crosses the frame of \"" << Text(group.window) << "\"";
    }
  }
}

// Every page of the dialog, then the editor and the scan window it opens.
std::vector<Step> ExamineEverything(const std::string& size) {
  auto pages = [size](HWND dialog) {
    ExpectReadable(dialog, "the settings dialog, " + size);
    std::vector<std::string> tabs = Tabs(dialog);
    for (size_t i = 0; i < tabs.size(); ++i) {
      Os2Select(NotebookOf(dialog), LONG(i));
      ExpectReadable(TopPage(dialog), "page " + tabs[i] + ", " + size);
    }
  };
  return {Step::Do("pages", pages),
          Step::Do("Info, Edit...",
                   [](HWND dialog) {
                     Os2Select(NotebookOf(dialog), 1);
                     Os2Click(PageControl(dialog, kEdit));
                   }),
          Step::Do("the editor", [](HWND editor) { ExpectReadable(editor, "the editor"); }),
          Step::Click(DID_CANCEL),
          Step::Do("Plug-ins, Scan...",
                   [](HWND dialog) {
                     Os2Select(NotebookOf(dialog), 0);
                     Os2Click(PageControl(dialog, kScan));
                   }),
          Step::Do("the scan window", [](HWND scan) { ExpectReadable(scan, "the scan window"); }),
          Step::Click(DID_CANCEL)};
}

TEST(SettingsLayout, TextsAreWholeAndApartAtTheTemplateSize) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, {{"Alpha", "application/x-alpha", "C:\\WPA.DLL"}});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  std::vector<Step> steps = ExamineEverything("template size");
  steps.push_back(Step::Click(DID_CANCEL));
  EXPECT_TRUE(RunSettings(embed, Command::kSettingsButton, steps));
}

// A larger dialog gives each page room below its controls; they keep their place under the
// page's top edge and stay readable, and the Info page's values get the new width.
TEST(SettingsLayout, EnlargingKeepsThePageControlsAtTheTop) {
  constexpr ULONG kName = 105;
  const std::string name = "Alpha, a plug-in of long name";
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, {{name, "application/x-alpha", "C:\\WPA.DLL"}});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  auto distanceFromTop = [](HWND dialog) {
    HWND pageWindow = TopPage(dialog);
    RECTL area{};
    WinQueryWindowRect(pageWindow, &area);
    LONG highest = area.yBottom;
    for (HWND child = WinQueryWindow(pageWindow, QW_TOP); child != NULLHANDLE;
         child = WinQueryWindow(child, QW_NEXT))
      highest = std::max(highest, PlaceOf(child).yTop);
    return area.yTop - highest;
  };
  auto nameFits = [&](HWND dialog) {
    HWND field = PageControl(dialog, kName);
    SWP place{};
    WinQueryWindowPos(field, &place);
    return TextSize(field).first <= place.cx;
  };
  std::vector<LONG> before, after;
  bool fitsBefore = true, fitsAfter = false;
  std::vector<Step> steps = {Step::Do("measure, enlarge", [&](HWND dialog) {
    for (LONG i = 0; i < 3; ++i) {
      Os2Select(NotebookOf(dialog), i);
      before.push_back(distanceFromTop(dialog));
      if (i == 1) fitsBefore = nameFits(dialog);
    }
    SWP place{};
    WinQueryWindowPos(dialog, &place);
    Os2ResizeFrame(dialog, place.cx + 150, place.cy + 70);
    for (LONG i = 0; i < 3; ++i) {
      Os2Select(NotebookOf(dialog), i);
      after.push_back(distanceFromTop(dialog));
      if (i == 1) fitsAfter = nameFits(dialog);
    }
  })};
  for (Step& step : ExamineEverything("enlarged")) steps.push_back(std::move(step));
  steps.push_back(Step::Click(DID_CANCEL));
  EXPECT_TRUE(RunSettings(embed, Command::kSettingsButton, steps));
  EXPECT_EQ(after, before);
  EXPECT_FALSE(fitsBefore) << "the name is longer than the field at the template size";
  EXPECT_TRUE(fitsAfter) << "the enlarged page shows it whole";
}

}  // namespace
}  // namespace settings_ui_test
