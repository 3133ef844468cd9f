// Menus from MENU resources, shown as popups. Choosing an item posts WM_COMMAND (id,
// CMDSRC_MENU) to the owner, then the menu sends WM_MENUEND and hides; Esc ends it without a
// command.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/os2/pmgpi.h"
#include "platform/pm/control_support.h"
#include "platform/pm/menu_template.h"
#include "platform/pm/window_class.h"

namespace pm {
namespace {

// Row height in pixels, used by painting and by WinLoadMenu's sizing.
constexpr LONG kItemHeight = 14;
constexpr LONG kMenuId = 0x8005;  // FID_MENU

// Holds a flat copy of the items read from the menu template.
struct MenuState : WindowExtension {
  std::vector<MenuItem> items;
};

void Paint(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  PaintBevel(hps, rect, false);
  LONG top = rect.yTop - 1;
  for (const MenuItem& item : StateOf<MenuState>(hwnd).items) {
    // Each row is inset 4 pixels at the sides, and rows run down from the top edge in steps of
    // kItemHeight.
    RECTL line = {rect.xLeft + 4, top - kItemHeight, rect.xRight - 4, top};
    if ((item.style & MIS_SEPARATOR) != 0) {
      // A separator is drawn as a 1-pixel rule across the middle of its row.
      RECTL rule = {line.xLeft, (line.yBottom + line.yTop) / 2, line.xRight,
                    (line.yBottom + line.yTop) / 2 + 1};
      WinFillRect(hps, &rule, SYSCLR_BUTTONDARK);
    } else {
      LONG fore = (item.attribute & MIA_DISABLED) != 0 ? SYSCLR_MENUDISABLEDTEXT : SYSCLR_MENUTEXT;
      // DT_MNEMONIC makes the mnemonic character marked in the text draw as such.
      WinDrawText(hps, -1, item.text.c_str(), &line, fore, 0, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    }
    top -= kItemHeight;
  }
  WinEndPaint(hps);
}

MenuItem* FindItem(HWND hwnd, USHORT id) {
  auto& items = StateOf<MenuState>(hwnd).items;
  // A linear search, so the first item with the id wins; nullptr when none matches.
  auto found =
      std::find_if(items.begin(), items.end(), [&](const MenuItem& i) { return i.id == id; });
  return found != items.end() ? &*found : nullptr;
}

void EndMenu(HWND hwnd) {
  // The owner is read before the menu hides. The menu is only hidden, not destroyed, so it can pop
  // up again.
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  WinShowWindow(hwnd, FALSE);
  if (owner != NULLHANDLE) WinSendMsg(owner, WM_MENUEND, MPFROMSHORT(kMenuId), MPFROMHWND(hwnd));
}

}  // namespace

MRESULT MenuProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MenuState& menu = StateOf<MenuState>(hwnd);
  switch (msg) {
    case MM_QUERYITEMCOUNT:
      return MRFROMSHORT(menu.items.size());
    case MM_ITEMIDFROMPOSITION: {
      size_t index = SHORT1FROMMP(mp1);
      // A position past the end answers MIT_ERROR.
      return MRFROMSHORT(index < menu.items.size() ? menu.items[index].id : USHORT(MIT_ERROR));
    }
    case MM_ITEMPOSITIONFROMID: {
      MenuItem* item = FindItem(hwnd, SHORT1FROMMP(mp1));
      // The pointer difference from the vector's start is the item's position.
      return MRFROMSHORT(item != nullptr ? item - menu.items.data() : MIT_NONE);
    }
    case MM_QUERYITEMTEXT: {
      MenuItem* item = FindItem(hwnd, SHORT1FROMMP(mp1));
      auto* buffer = static_cast<PCHAR>(PVOIDFROMMP(mp2));
      size_t room = SHORT2FROMMP(mp1);
      if (item == nullptr || buffer == nullptr || room == 0) return MRFROMSHORT(0);
      // At most room - 1 characters are copied and terminated, as in the list messages.
      size_t length = std::min(item->text.size(), room - 1);
      item->text.copy(buffer, length);
      buffer[length] = '\0';
      return MRFROMSHORT(length);
    }
    case MM_SETITEMTEXT: {
      MenuItem* item = FindItem(hwnd, SHORT1FROMMP(mp1));
      auto* text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
      if (item == nullptr) return MRFROMLONG(FALSE);
      item->text = text != nullptr ? text : "";
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMATTR: {
      MenuItem* item = FindItem(hwnd, SHORT1FROMMP(mp1));
      // Only the attribute bits in the mask, taken from the high short of mp2, are reported.
      return MRFROMSHORT(item != nullptr ? item->attribute & SHORT2FROMMP(mp2) : 0);
    }
    case MM_SETITEMATTR: {
      MenuItem* item = FindItem(hwnd, SHORT1FROMMP(mp1));
      if (item == nullptr) return MRFROMLONG(FALSE);
      USHORT mask = SHORT1FROMMP(mp2);
      // Only the masked bits change. With the mask and the value both taken from MIA_DISABLED and
      // the value bit cleared, the item is enabled and its other bits are kept.
      item->attribute = USHORT((item->attribute & ~mask) | (SHORT2FROMMP(mp2) & mask));
      return MRFROMLONG(TRUE);
    }
    case MM_SELECTITEM: {
      // Chooses the item as the user would.
      MenuItem* item = FindItem(hwnd, SHORT1FROMMP(mp1));
      // Disabled items, separators and submenu items cannot be chosen.
      if (item == nullptr || (item->attribute & MIA_DISABLED) != 0 ||
          (item->style & (MIS_SEPARATOR | MIS_SUBMENU)) != 0)
        return MRFROMLONG(FALSE);
      HWND owner = WinQueryWindow(hwnd, QW_OWNER);
      if (owner != NULLHANDLE)
        WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(item->id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      EndMenu(hwnd);
      return MRFROMLONG(TRUE);
    }
    case MM_ENDMENUMODE:
      EndMenu(hwnd);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if (VirtualKeyOf(mp1, mp2) == VK_ESC) {
        EndMenu(hwnd);
        return MRFROMLONG(TRUE);
      }
      // Other keys are neither handled nor passed on.
      return MRFROMLONG(FALSE);
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  PVOID data = nullptr;
  ULONG size = 0;
  // The size and data both come from the resource. Either failure, or a template that cannot be
  // read, sets PMERR_RESOURCE_NOT_FOUND.
  if (DosQueryResourceSize(hmod, RT_MENU, idMenu, &size) != NO_ERROR ||
      DosGetResource(hmod, RT_MENU, idMenu, &data) != NO_ERROR) {
    pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  byteio::ReadResult<std::vector<pm::MenuItem>> items =
      pm::ReadMenuTemplate(static_cast<const unsigned char*>(data), size);
  // The data is released once parsed; the parsed items hold their own strings.
  DosFreeResource(data);
  if (!items) {
    pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  size_t widest = 0;
  for (const pm::MenuItem& item : *items) widest = std::max(widest, item.text.size());
  // Sized at 6 pixels a character, one cell of the layer's font at scale 1, plus 12. Height is
  // kItemHeight for each item plus 2. Ten characters and five items give 72 x 72.
  HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, LONG(widest) * 6 + 12,
                              LONG(items->size()) * pm::kItemHeight + 2,
                              hwndFrame != HWND_DESKTOP ? hwndFrame : NULLHANDLE, HWND_TOP, idMenu,
                              nullptr, nullptr);
  // The items are stored only after the window exists, because the state is reached through it.
  if (menu != NULLHANDLE) pm::StateOf<pm::MenuState>(menu).items = std::move(*items);
  return menu;
}

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs) {
  (void)idItem;
  const pm::Window* menu = pm::CheckedWindow(hwndMenu);
  // Only windows of class "#4" and a known parent are accepted; idItem is ignored.
  if (menu == nullptr || menu->className != "#4" || pm::CheckedWindow(hwndParent) == nullptr)
    return FALSE;
  WinSetOwner(hwndMenu, hwndOwner);
  // (x, y) names the menu's top-left corner in the parent's coordinates, so the bottom is moved
  // down by the menu's height before mapping to the screen.
  POINTL at = {x, y - menu->cy};
  WinMapWindowPoints(hwndParent, HWND_DESKTOP, &at, 1);
  // The constraints keep the whole menu on the screen along the requested axes.
  if ((fs & PU_HCONSTRAIN) != 0) at.x = std::clamp<LONG>(at.x, 0, pm::kScreenWidth - menu->cx);
  if ((fs & PU_VCONSTRAIN) != 0) at.y = std::clamp<LONG>(at.y, 0, pm::kScreenHeight - menu->cy);
  // Moves, shows and raises the menu; its size is unchanged, as SWP_SIZE is not given.
  WinSetWindowPos(hwndMenu, HWND_TOP, at.x, at.y, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER);
  return TRUE;
}
