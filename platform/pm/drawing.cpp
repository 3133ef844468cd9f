// Drawing in a presentation space: attributes, rectangles, pixels, boxes and text.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/pmgpi.h"
#include "platform/pm/presentation_space.h"

namespace pm {
namespace {

// These are passed to ResolveColor with each colour: the foreground one with text, pels, boxes and
// borders, and the background one with fills and erased or interior areas.
constexpr uint32_t kDefaultForeground = 0x000000;
constexpr uint32_t kDefaultBackground = 0xFFFFFF;

std::string_view TextOf(PCSZ text, LONG count) {
  // A null string is empty, and a negative count means the text runs to its terminating NUL.
  if (text == nullptr) return {};
  return count < 0 ? std::string_view(text) : std::string_view(text, size_t(count));
}

// Mnemonic marks: "~Ok" draws "Ok" with the O underlined.
std::string_view WithoutMnemonic(std::string_view text, std::string& storage, LONG& underlined) {
  // Only the first tilde is removed and marked: "Sa~ve" becomes "Save" with index 2 underlined,
  // and with no tilde underlined stays -1.
  underlined = -1;
  size_t tilde = text.find('~');
  if (tilde == std::string_view::npos) return text;
  storage.assign(text.substr(0, tilde));
  storage.append(text.substr(tilde + 1));
  underlined = LONG(tilde);
  // The view points into storage, so the caller's storage must outlive it.
  return storage;
}

}  // namespace
}  // namespace pm

BOOL GpiSetColor(HPS hps, LONG lColor) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr) return FALSE;
  ps->color = lColor;
  return TRUE;
}

LONG GpiQueryColor(HPS hps) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  return ps != nullptr ? ps->color : CLR_NOINDEX;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr) return FALSE;
  ps->backColor = lColor;
  return TRUE;
}

// Only the switch between the default index table and RGB mode is kept.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            PLONG alTable) {
  (void)lStart;
  (void)lCount;
  (void)alTable;
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr) return FALSE;
  // Any format other than LCOLF_RGB selects the index table.
  ps->rgb = lFormat == LCOLF_RGB;
  if ((flOptions & LCOL_RESET) != 0 && lFormat != LCOLF_RGB) ps->rgb = false;
  return TRUE;
}

BOOL GpiMove(HPS hps, PPOINTL pptlPoint) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr || pptlPoint == nullptr) return FALSE;
  ps->position = *pptlPoint;
  return TRUE;
}

LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr) return GPI_ERROR;
  std::string_view text = pm::TextOf(pchString, lCount);
  pm::DrawText(ps->canvas, ps->font, ps->position.x, ps->position.y, text,
               pm::ResolveColor(*ps, ps->color, pm::kDefaultForeground));
  // The position advances by the drawn width, so successive calls continue along one line.
  ps->position.x += ps->font.TextWidth(text);
  return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCSZ pchString) {
  // A null point or an unknown presentation space fails before anything is drawn.
  return GpiMove(hps, pptlPoint) ? GpiCharString(hps, lCount, pchString) : GPI_ERROR;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr || aptlPoints == nullptr) return FALSE;
  LONG width = ps->font.TextWidth(pm::TextOf(pchString, lCount1));
  // The corners lie relative to the start point on the baseline: with a font 10 high and 2 deep,
  // the tops are at 8 and the bottoms at -2. The fifth point is where the next string would start.
  LONG above = ps->font.Height() - ps->font.Descent();
  const POINTL corners[TXTBOX_COUNT] = {{0, above},
                                        {0, -ps->font.Descent()},
                                        {width, above},
                                        {width, -ps->font.Descent()},
                                        {width, 0}};
  // At most lCount2 points are written, and never more than TXTBOX_COUNT.
  for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = corners[i];
  return TRUE;
}

LONG GpiSetPel(HPS hps, PPOINTL pptlPoint) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr || pptlPoint == nullptr) return GPI_ERROR;
  ps->canvas.Plot(pptlPoint->x, pptlPoint->y,
                  pm::ResolveColor(*ps, ps->color, pm::kDefaultForeground));
  return GPI_OK;
}

LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr || pptlPoint == nullptr) return CLR_NOINDEX;
  const pm::Canvas& canvas = ps->canvas;
  // Coordinates are moved by the canvas origin before the clip and surface bounds are checked; the
  // right and top edges are exclusive.
  LONG x = canvas.origin.x + pptlPoint->x;
  LONG y = canvas.origin.y + pptlPoint->y;
  if (x < canvas.clip.xLeft || x >= canvas.clip.xRight || y < canvas.clip.yBottom ||
      y >= canvas.clip.yTop || !canvas.surface->Contains(x, y))
    return CLR_NOINDEX;
  return LONG(canvas.surface->At(x, y));
}

// A box from the current position to the point, both corners included.
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound) {
  (void)lHRound;
  (void)lVRound;
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr || pptlPoint == nullptr) return GPI_ERROR;
  uint32_t color = pm::ResolveColor(*ps, ps->color, pm::kDefaultForeground);
  // Both corners are included, so the larger side gets +1: position (2,3) to point (5,1) gives
  // {2,1,6,4}, a 4 by 3 box.
  RECTL box = {std::min(ps->position.x, pptlPoint->x), std::min(ps->position.y, pptlPoint->y),
               std::max(ps->position.x, pptlPoint->x) + 1,
               std::max(ps->position.y, pptlPoint->y) + 1};
  if ((lControl & DRO_FILL) != 0) ps->canvas.Fill(box, color);
  if ((lControl & DRO_OUTLINE) != 0) {
    // The outline is four strips, each one pixel thick, along the box's inner edges.
    ps->canvas.Fill({box.xLeft, box.yBottom, box.xRight, box.yBottom + 1}, color);
    ps->canvas.Fill({box.xLeft, box.yTop - 1, box.xRight, box.yTop}, color);
    ps->canvas.Fill({box.xLeft, box.yBottom, box.xLeft + 1, box.yTop}, color);
    ps->canvas.Fill({box.xRight - 1, box.yBottom, box.xRight, box.yTop}, color);
  }
  return GPI_OK;
}

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr || prcl == nullptr) return FALSE;
  ps->canvas.Fill(*prcl, pm::ResolveColor(*ps, lColor, pm::kDefaultBackground));
  return TRUE;
}

// A border cx wide and cy high inside the rectangle; DB_INTERIOR fills the inside as well.
BOOL WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr || prcl == nullptr) return FALSE;
  const RECTL& r = *prcl;
  uint32_t fore = pm::ResolveColor(*ps, clrFore, pm::kDefaultForeground);
  // The interior is the rectangle inset by cx and cy and is filled before the border strips:
  // {0,0,20,10} with cx 2 and cy 1 fills {2,1,18,9}.
  if ((flCmd & DB_INTERIOR) != 0)
    ps->canvas.Fill({r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy},
                    pm::ResolveColor(*ps, clrBack, pm::kDefaultBackground));
  ps->canvas.Fill({r.xLeft, r.yBottom, r.xRight, r.yBottom + cy}, fore);
  ps->canvas.Fill({r.xLeft, r.yTop - cy, r.xRight, r.yTop}, fore);
  ps->canvas.Fill({r.xLeft, r.yBottom, r.xLeft + cx, r.yTop}, fore);
  ps->canvas.Fill({r.xRight - cx, r.yBottom, r.xRight, r.yTop}, fore);
  return TRUE;
}

// One line of text placed in the rectangle by the DT_* flags (DT_WORDBREAK: as many lines as
// fit, breaking at blanks). Nothing is drawn outside the rectangle, and no character in part: a
// line wider than the rectangle starts at its left edge and ends with the last character that
// fits whole. Returns the characters drawn.
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hps);
  if (ps == nullptr || prcl == nullptr) return 0;
  // The clip object lives until the function returns, covering the erase, the text and the
  // underlines.
  pm::ClipToRectangle clipped(ps->canvas, *prcl);
  const pm::Font& font = ps->font;
  std::string storage;
  LONG underlined = -1;
  std::string_view all = pm::TextOf(lpchText, cchText);
  // The tilde is stripped before lines are split, so underlined indexes the text without it.
  if ((flCmd & DT_MNEMONIC) != 0) all = pm::WithoutMnemonic(all, storage, underlined);
  if ((flCmd & DT_ERASERECT) != 0)
    ps->canvas.Fill(*prcl, pm::ResolveColor(*ps, clrBack, pm::kDefaultBackground));
  // Lines: the whole text, or word-broken pieces that fit the width.
  std::vector<std::string_view> lines;
  // Characters per line come from the width, with at least 1: a rectangle 60 wide with characters
  // 6 wide holds 10.
  LONG perLine = std::max<LONG>(1, (prcl->xRight - prcl->xLeft) / font.CharWidth());
  std::string_view rest = all;
  while (!rest.empty()) {
    if ((flCmd & DT_WORDBREAK) == 0 || LONG(rest.size()) <= perLine) {
      lines.push_back(rest);
      break;
    }
    // The break is the last blank within the first perLine+1 characters, so a blank right after a
    // full line still counts. With 10 per line, "hello world again" gives "hello", then "world",
    // then "again", dropping one blank at each break.
    size_t cut = rest.substr(0, size_t(perLine) + 1).rfind(' ');
    // A word longer than a line keeps a line of its own rather than being split.
    if (cut == std::string_view::npos || cut == 0) cut = std::min(rest.find(' '), rest.size());
    lines.push_back(rest.substr(0, cut));
    rest.remove_prefix(
        std::min(rest.size(), cut + (cut < rest.size() && rest[cut] == ' ' ? 1 : 0)));
  }
  uint32_t fore = pm::ResolveColor(*ps, clrFore, pm::kDefaultForeground);
  LONG total = LONG(lines.size()) * font.Height();
  LONG top = prcl->yTop;
  // Centring puts the middle of the block at the middle of the rectangle: bottom 0, top 100 and
  // two lines of height 10 give a top of 60.
  if ((flCmd & DT_VCENTER) != 0) top = prcl->yBottom + (prcl->yTop - prcl->yBottom + total) / 2;
  if ((flCmd & DT_BOTTOM) != 0) top = prcl->yBottom + total;
  LONG drawn = 0;
  size_t offset = 0;
  LONG room = prcl->xRight - prcl->xLeft;
  for (std::string_view whole : lines) {
    // Lines are cut to room / CharWidth characters before alignment, so centring and right
    // alignment use the cut width.
    std::string_view line = whole.substr(0, size_t(std::max<LONG>(0, room / font.CharWidth())));
    LONG width = font.TextWidth(line);
    LONG x = prcl->xLeft;
    if ((flCmd & DT_CENTER) != 0) x = prcl->xLeft + (room - width) / 2;
    if ((flCmd & DT_RIGHT) != 0) x = prcl->xRight - width;
    LONG baseline = top - font.Height() + font.Descent();
    if ((flCmd & DT_QUERYEXTENT) == 0) {
      pm::DrawText(ps->canvas, font, x, baseline, line, fore);
      // offset is where the previous line ended in the text; a mark outside this line's drawn
      // characters is not underlined.
      LONG mark = underlined - LONG(offset);
      if (mark >= 0 && mark < LONG(line.size()))
        ps->canvas.Fill({x + mark * font.CharWidth(), baseline - 1,
                         x + (mark + 1) * font.CharWidth() - 1, baseline},
                        fore);
    }
    offset = size_t(whole.data() - all.data()) + whole.size();
    // Characters are counted under DT_QUERYEXTENT as well, so a query reports how many would be
    // drawn.
    drawn += LONG(line.size());
    top -= font.Height();
  }
  if ((flCmd & DT_QUERYEXTENT) != 0 && !lines.empty())
    *prcl = {prcl->xLeft, top, prcl->xLeft + font.TextWidth(lines.front()), top + total};
  return drawn;
}
