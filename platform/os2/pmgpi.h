// Graphics: presentation spaces with pixels, colours, text and bitmaps.
#pragma once

#include "platform/os2/os2def.h"
#include "platform/os2/pmwin.h"

// Colour indexes of the default colour table. In RGB mode (GpiCreateLogColorTable with
// LCOLF_RGB) colours are 0xRRGGBB values instead; the SYSCLR_* values work in both modes.
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

#define LCOL_RESET 0x0001L
#define LCOLF_DEFAULT 0L
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L

// GpiQueryTextBox corners.
#define TXTBOX_TOPLEFT 0L
#define TXTBOX_BOTTOMLEFT 1L
#define TXTBOX_TOPRIGHT 2L
#define TXTBOX_BOTTOMRIGHT 3L
#define TXTBOX_CONCAT 4L
#define TXTBOX_COUNT 5L

#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)

struct BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
};
typedef BITMAPINFOHEADER2* PBITMAPINFOHEADER2;

OS2API BOOL GpiSetColor(HPS hps, LONG lColor);
OS2API LONG GpiQueryColor(HPS hps);
OS2API BOOL GpiSetBackColor(HPS hps, LONG lColor);
OS2API BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                   PLONG alTable);
OS2API BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
// Draws from the current position, the point being the left end of the text's baseline.
OS2API LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString);
OS2API LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCSZ pchString);
// The text's box relative to the start of its baseline (TXTBOX_COUNT points).
OS2API BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2,
                            PPOINTL aptlPoints);
OS2API LONG GpiSetPel(HPS hps, PPOINTL pptlPoint);
// The colour (RGB) of one pixel, or CLR_NOINDEX outside the presentation space.
OS2API LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint);
#define CLR_NOINDEX (-254L)
OS2API LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
#define DRO_FILL 1L
#define DRO_OUTLINE 2L
#define DRO_OUTLINEFILL 3L

// Bitmaps come from BITMAP resources (BMP files, 1, 4, 8 or 24 bits per pixel); cx and cy of 0
// keep the bitmap's own size.
OS2API HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG cx, LONG cy);
OS2API BOOL GpiDeleteBitmap(HBITMAP hbm);
OS2API BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmp2Data);
