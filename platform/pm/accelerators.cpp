// Accelerator tables: loaded from ACCELTABLE resources, set on windows or on the queue, and the
// translation of WM_CHAR into WM_COMMAND before dispatch.
#include "platform/pm/accelerators.h"

#include <map>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/pm/accel_table.h"
#include "platform/pm/window_table.h"

namespace pm {
namespace {

// Handles are never reused, so that a destroyed table's handle finds nothing.
constexpr HACCEL kFirstHandle = 0xA0000010u;

// All loaded tables by handle, the next handle to hand out, and the table set on the queue
// (NULLHANDLE: none).
struct Tables {
  std::map<HACCEL, std::vector<AccelEntry>> tables;
  HACCEL nextHandle = kFirstHandle;
  HACCEL queueTable = NULLHANDLE;
};

Tables& TheTables() {
  // Created on first use and never freed.
  static Tables* tables = new Tables;
  return *tables;
}

// Null for NULLHANDLE, unknown and destroyed handles alike.
const std::vector<AccelEntry>* TableOf(HACCEL haccel) {
  auto found = TheTables().tables.find(haccel);
  return found != TheTables().tables.end() ? &found->second : nullptr;
}

// A virtual key matches with exactly the entry's Shift, Ctrl and Alt; a character carries its
// Shift in itself, so Shift counts only where the entry asks for it.
bool Matches(const AccelEntry& entry, USHORT flags, USHORT character, USHORT virtualKey) {
  const bool wantsShift = (entry.options & AF_SHIFT) != 0;
  const bool hasShift = (flags & KC_SHIFT) != 0;
  // Ctrl and Alt must agree both ways: an entry without AF_CONTROL does not match a key pressed
  // with Ctrl.
  if (((entry.options & AF_CONTROL) != 0) != ((flags & KC_CTRL) != 0)) return false;
  if (((entry.options & AF_ALT) != 0) != ((flags & KC_ALT) != 0)) return false;
  // A virtual-key entry without AF_SHIFT refuses a key pressed with Shift.
  if ((entry.options & AF_VIRTUALKEY) != 0)
    return (flags & KC_VIRTUALKEY) != 0 && virtualKey == entry.key && wantsShift == hasShift;
  // An AF_CHAR entry for a letter without AF_SHIFT matches it typed with or without Shift; with
  // AF_SHIFT it needs KC_SHIFT.
  return (flags & KC_CHAR) != 0 && character == entry.key && (!wantsShift || hasShift);
}

// The window below the desktop that holds hwnd.
HWND TopLevelWindow(HWND hwnd) {
  const Window* window = FindWindow(hwnd);
  // Climbs the parents until one hangs from the desktop or has no parent; an unknown window on the
  // way yields NULLHANDLE.
  while (window != nullptr && window->parent != HWND_DESKTOP && window->parent != NULLHANDLE)
    window = FindWindow(window->parent);
  return window != nullptr ? window->handle : NULLHANDLE;
}

}  // namespace

// Only the nearest window on the parent chain that has a table is tried. A match there ends the
// translation; a miss skips the tables of farther ancestors and falls back to the queue's table,
// applied to the top-level window.
void TranslateAccelerators(QMSG& message) {
  if (message.msg != WM_CHAR || message.hwnd == NULLHANDLE) return;
  for (const Window* window = FindWindow(message.hwnd); window != nullptr;
       window = FindWindow(window->parent)) {
    if (window->accelTable == NULLHANDLE) continue;
    if (WinTranslateAccel(1, window->handle, window->accelTable, &message)) return;
    break;
  }
  HWND topLevel = TopLevelWindow(message.hwnd);
  if (TheTables().queueTable != NULLHANDLE && topLevel != NULLHANDLE)
    WinTranslateAccel(1, topLevel, TheTables().queueTable, &message);
}

}  // namespace pm

HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable) {
  (void)hab;
  PVOID data = nullptr;
  ULONG size = 0;
  // The size is queried before the data, and either failure counts as a missing resource.
  if (DosQueryResourceSize(hmod, RT_ACCELTABLE, idAccelTable, &size) != NO_ERROR ||
      DosGetResource(hmod, RT_ACCELTABLE, idAccelTable, &data) != NO_ERROR) {
    pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  auto entries = pm::ReadAccelTable(static_cast<const unsigned char*>(data), size);
  // The entries are already copied into the vector, so the resource is freed before the result is
  // checked; malformed bytes then report the same error as a missing resource.
  DosFreeResource(data);
  if (!entries) {
    pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  pm::Tables& tables = pm::TheTables();
  // The first table gets kFirstHandle, the next kFirstHandle + 1, and so on.
  HACCEL haccel = tables.nextHandle++;
  tables.tables.emplace(haccel, std::move(*entries));
  return haccel;
}

BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame) {
  (void)hab;
  // NULLHANDLE passes this check, so it clears the table of the window or the queue.
  if (haccel != NULLHANDLE && pm::TableOf(haccel) == nullptr) {
    pm::SetLastError(PMERR_INVALID_HACCEL);
    return FALSE;
  }
  if (hwndFrame == NULLHANDLE) {
    pm::TheTables().queueTable = haccel;
    return TRUE;
  }
  pm::Window* window = pm::CheckedWindow(hwndFrame);
  if (window == nullptr) return FALSE;
  window->accelTable = haccel;
  return TRUE;
}

HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame) {
  (void)hab;
  if (hwndFrame == NULLHANDLE) return pm::TheTables().queueTable;
  const pm::Window* window = pm::CheckedWindow(hwndFrame);
  return window != nullptr ? window->accelTable : NULLHANDLE;
}

BOOL WinDestroyAccelTable(HACCEL haccel) {
  pm::Tables& tables = pm::TheTables();
  if (tables.tables.erase(haccel) == 0) {
    pm::SetLastError(PMERR_INVALID_HACCEL);
    return FALSE;
  }
  // Every reference to the erased handle is cleared, on the queue and on each window, so none is
  // left naming a table that TableOf no longer finds.
  if (tables.queueTable == haccel) tables.queueTable = NULLHANDLE;
  for (HWND hwnd : pm::AllWindows()) {
    pm::Window* window = pm::FindWindow(hwnd);
    if (window->accelTable == haccel) window->accelTable = NULLHANDLE;
  }
  return TRUE;
}

// WM_CHAR: mp1 holds the flags (low word), mp2 the character (low word) and the virtual key.
BOOL WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
  (void)hab;
  const std::vector<pm::AccelEntry>* table = pm::TableOf(haccel);
  if (table == nullptr || pqmsg == nullptr || pqmsg->msg != WM_CHAR) return FALSE;
  USHORT flags = SHORT1FROMMP(pqmsg->mp1);
  // Key-up messages are never translated, so only the press of a key makes a command.
  if ((flags & KC_KEYUP) != 0) return FALSE;
  USHORT character = SHORT1FROMMP(pqmsg->mp2);
  USHORT virtualKey = SHORT2FROMMP(pqmsg->mp2);
  // The first matching entry in table order wins. The message is rewritten in place and redirected
  // to hwnd, with the command in mp1 and CMDSRC_ACCELERATOR in the low word of mp2.
  for (const pm::AccelEntry& entry : *table) {
    if (!pm::Matches(entry, flags, character, virtualKey)) continue;
    pqmsg->hwnd = hwnd;
    pqmsg->msg = WM_COMMAND;
    pqmsg->mp1 = MPFROMSHORT(entry.command);
    pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return TRUE;
  }
  return FALSE;
}
