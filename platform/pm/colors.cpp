// Colour tables, system colours and system values.
#include "platform/os2/pmgpi.h"
#include "platform/pm/presentation_space.h"
#include "platform/pm/window_table.h"

namespace pm {

// White and false give white; black, true and default give black. Indices 0 to 15 come from the
// table, and any other value, negative ones included, gives black.
uint32_t IndexColor(LONG index) {
  static constexpr uint32_t kTable[16] = {
      0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
      0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};
  if (index == CLR_WHITE || index == CLR_FALSE) return 0xFFFFFF;
  if (index == CLR_BLACK || index == CLR_TRUE || index == CLR_DEFAULT) return 0x000000;
  return index >= 0 && index < 16 ? kTable[index] : 0x000000;
}

// None for values that are not system colours, so ResolveColor can go on to its next case.
std::optional<uint32_t> SystemColor(LONG color) {
  switch (color) {
    case SYSCLR_DIALOGBACKGROUND:
    case SYSCLR_BUTTONMIDDLE:
    case SYSCLR_MENU:
    case SYSCLR_PAGEBACKGROUND:
    case SYSCLR_SCROLLBAR:
      return 0xCCCCCC;
    case SYSCLR_BUTTONLIGHT:
    case SYSCLR_WINDOW:
    case SYSCLR_ENTRYFIELD:
    case SYSCLR_FIELDBACKGROUND:
    case SYSCLR_ACTIVETITLETEXT:
    case SYSCLR_HILITEFOREGROUND:
    case SYSCLR_HELPBACKGROUND:
      return 0xFFFFFF;
    case SYSCLR_BUTTONDARK:
    case SYSCLR_SHADOW:
    case SYSCLR_MENUDISABLEDTEXT:
    case SYSCLR_INACTIVETITLE:
    case SYSCLR_INACTIVEBORDER:
      return 0x808080;
    case SYSCLR_ACTIVETITLE:
    case SYSCLR_HILITEBACKGROUND:
    case SYSCLR_MENUHILITEBGND:
      return 0x000080;
    case SYSCLR_BACKGROUND:
    case SYSCLR_APPWORKSPACE:
      return 0x008080;
    case SYSCLR_INACTIVETITLETEXT:
    case SYSCLR_ACTIVETITLETEXTBGND:
    case SYSCLR_INACTIVETITLETEXTBGND:
    case SYSCLR_TITLEBOTTOM:
      return 0xCCCCCC;
    case SYSCLR_SHADOWHILITEBGND:
    case SYSCLR_SHADOWHILITEFGND:
    case SYSCLR_SHADOWTEXT:
    case SYSCLR_MENUHILITE:
    case SYSCLR_BUTTONDEFAULT:
    case SYSCLR_ICONTEXT:
    case SYSCLR_OUTPUTTEXT:
    case SYSCLR_WINDOWSTATICTEXT:
    case SYSCLR_WINDOWFRAME:
    case SYSCLR_MENUTEXT:
    case SYSCLR_WINDOWTEXT:
    case SYSCLR_TITLETEXT:
    case SYSCLR_ACTIVEBORDER:
    case SYSCLR_HELPTEXT:
    case SYSCLR_HELPHILITE:
      return 0x000000;
    default:
      return std::nullopt;
  }
}

// CLR_DEFAULT gives the fallback, and system colours come next. In RGB mode a non-negative value
// is taken as 0xRRGGBB with its top byte dropped, so 0x12345678 gives 0x345678. Everything else is
// an index.
uint32_t ResolveColor(const PresentationSpace& ps, LONG color, uint32_t fallback) {
  if (color == CLR_DEFAULT) return fallback;
  if (std::optional<uint32_t> system = SystemColor(color); system) return *system;
  if (ps.rgb && color >= 0) return uint32_t(color) & 0xFFFFFF;
  return IndexColor(color);
}

}  // namespace pm

LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved) {
  (void)hwndDesktop;
  (void)lReserved;
  std::optional<uint32_t> rgb = pm::SystemColor(clr);
  // Values that are not system colours give CLR_NOINDEX.
  return rgb ? LONG(*rgb) : CLR_NOINDEX;
}

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue) {
  (void)hwndDesktop;
  // Fixed metrics; the screen size comes from kScreenWidth and kScreenHeight, and any unlisted
  // value gives 0.
  switch (iSysValue) {
    case SV_CXSCREEN:
      return pm::kScreenWidth;
    case SV_CYSCREEN:
      return pm::kScreenHeight;
    case SV_CXBORDER:
    case SV_CYBORDER:
      return 1;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER:
      return 4;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME:
      return 3;
    case SV_CYTITLEBAR:
    case SV_CYMENU:
      return 18;
    default:
      return 0;
  }
}
