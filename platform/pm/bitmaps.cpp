// Bitmap handles: loaded from a module's BITMAP resources, drawn into presentation spaces.
#include <map>

#include "platform/os2/doscalls.h"
#include "platform/os2/pmgpi.h"
#include "platform/pm/bitmap_file.h"
#include "platform/pm/presentation_space.h"

namespace pm {
namespace {

// The loaded pictures keyed by handle. next is the handle to give out; it goes up by one per load
// and is never reused.
struct Bitmaps {
  std::map<HBITMAP, Picture> table;
  HBITMAP next = 0x00020001;
};

// Allocated once and never deleted.
Bitmaps& TheBitmaps() {
  static Bitmaps* bitmaps = new Bitmaps;
  return *bitmaps;
}

// Nearest-neighbour scaling: each target pixel takes the source pixel at x·w/cx, y·h/cy. For
// example, widening 4 to 8 maps x 5 to source 2. The caller passes only positive cx and cy.
Picture Scaled(const Picture& picture, LONG cx, LONG cy) {
  Picture scaled = picture;
  scaled.width = cx;
  scaled.height = cy;
  scaled.pixels.resize(size_t(cx) * size_t(cy));
  for (LONG y = 0; y < cy; ++y)
    for (LONG x = 0; x < cx; ++x)
      scaled.pixels[size_t(y) * size_t(cx) + size_t(x)] =
          picture.pixels[size_t(y * picture.height / cy) * size_t(picture.width) +
                         size_t(x * picture.width / cx)];
  return scaled;
}

}  // namespace
}  // namespace pm

HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG cx, LONG cy) {
  (void)hps;
  PVOID data = nullptr;
  ULONG size = 0;
  // Both the size and the data must be found, or NULLHANDLE comes back; the size bounds every read
  // of the parse.
  if (DosQueryResourceSize(hmod, RT_BITMAP, id, &size) != NO_ERROR ||
      DosGetResource(hmod, RT_BITMAP, id, &data) != NO_ERROR)
    return NULLHANDLE;
  byteio::ReadResult<pm::Picture> picture =
      pm::ReadBitmapFile(static_cast<const unsigned char*>(data), size);
  // The resource is freed once parsed; the Picture holds its own pixel values.
  DosFreeResource(data);
  if (!picture) return NULLHANDLE;
  // Scaling happens only when both sizes are positive and one of them differs; zero or negative
  // keeps the natural size.
  if (cx > 0 && cy > 0 && (cx != picture->width || cy != picture->height))
    picture = pm::Scaled(*picture, cx, cy);
  pm::Bitmaps& bitmaps = pm::TheBitmaps();
  HBITMAP hbm = bitmaps.next++;
  bitmaps.table.emplace(hbm, std::move(*picture));
  return hbm;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  // TRUE only when the handle was in the table, so a second delete gives FALSE.
  return pm::TheBitmaps().table.erase(hbm) != 0;
}

BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmp2Data) {
  auto found = pm::TheBitmaps().table.find(hbm);
  if (found == pm::TheBitmaps().table.end() || pbmp2Data == nullptr) return FALSE;
  *pbmp2Data = {sizeof(BITMAPINFOHEADER2), ULONG(found->second.width), ULONG(found->second.height),
                1, found->second.bitCount};
  return TRUE;
}

// A null handle draws nothing, as in PM.
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                   LONG clrBack, ULONG fl) {
  (void)clrFore;
  (void)clrBack;
  pm::PresentationSpace* ps = pm::FindPresentationSpace(hpsDst);
  auto found = pm::TheBitmaps().table.find(hbm);
  if (ps == nullptr || found == pm::TheBitmaps().table.end() || pptlDst == nullptr) return FALSE;
  const pm::Picture& picture = found->second;
  // Without a source rectangle, the whole picture is used.
  RECTL source = pwrcSrc != nullptr ? *pwrcSrc : RECTL{0, 0, picture.width, picture.height};
  LONG sw = source.xRight - source.xLeft;
  LONG sh = source.yTop - source.yBottom;
  // An empty source draws nothing but still succeeds.
  if (sw <= 0 || sh <= 0) return TRUE;
  RECTL target = {pptlDst->x, pptlDst->y, pptlDst->x + sw, pptlDst->y + sh};
  // With DBM_STRETCH, pptlDst is read as a whole target rectangle; otherwise the target is
  // source-sized at the point.
  if ((fl & DBM_STRETCH) != 0) target = *reinterpret_cast<PRECTL>(pptlDst);
  LONG tw = target.xRight - target.xLeft;
  LONG th = target.yTop - target.yBottom;
  for (LONG y = 0; y < th; ++y) {
    for (LONG x = 0; x < tw; ++x) {
      // Each target pixel samples the source in proportion. Samples falling outside the picture
      // are skipped, so the source rectangle may overhang it.
      LONG px = source.xLeft + x * sw / tw;
      LONG py = source.yBottom + y * sh / th;
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      uint32_t color = picture.pixels[size_t(py) * size_t(picture.width) + size_t(px)];
      // Flips all 24 colour bits; the foreground and background colours play no part.
      if ((fl & DBM_INVERT) != 0) color ^= 0xFFFFFF;
      ps->canvas.Plot(target.xLeft + x, target.yBottom + y, color);
    }
  }
  return TRUE;
}
