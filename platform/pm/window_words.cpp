// Window words and window text.
#include <algorithm>
#include <cstring>

#include "platform/pm/window_table.h"

namespace pm {
namespace {

template <typename Value>
bool WriteWord(Window& window, LONG index, Value value) {
  // The whole value must lie inside the window words: with 8 bytes of words, a 4-byte value fits
  // at index 4 but not at 5. Negative indices are refused here unless the caller handled them
  // first.
  if (index < 0 || size_t(index) + sizeof value > window.words.size()) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return false;
  }
  std::memcpy(window.words.data() + index, &value, sizeof value);
  return true;
}

template <typename Value>
Value ReadWord(const Window& window, LONG index) {
  // A failed read returns a zero value and records PMERR_PARAMETER_OUT_OF_RANGE.
  Value value{};
  if (index < 0 || size_t(index) + sizeof value > window.words.size()) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return value;
  }
  std::memcpy(&value, window.words.data() + index, sizeof value);
  return value;
}

}  // namespace
}  // namespace pm

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return FALSE;
  // QWL_STYLE is served from the style field rather than from the byte array.
  if (index == QWL_STYLE) {
    window->style = ul;
    return TRUE;
  }
  return pm::WriteWord(*window, index, ul);
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return 0;
  if (index == QWL_STYLE) return window->style;
  // QWL_HMQ always reads as 1; it has no backing storage.
  if (index == QWL_HMQ) return 1;
  return pm::ReadWord<ULONG>(*window, index);
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return FALSE;
  if (index == QWS_ID) {
    window->id = us;
    return TRUE;
  }
  return pm::WriteWord(*window, index, us);
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  if (pm::CheckedWindow(hwnd) == nullptr) return FALSE;
  // Goes through the public calls, so QWL_STYLE and byte indices both work. Example: value 1100b,
  // mask 0110b and data 0010b give 1010b.
  ULONG value = WinQueryWindowULong(hwnd, index);
  return WinSetWindowULong(hwnd, index, (value & ~flMask) | (flData & flMask));
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return 0;
  // The id is truncated to 16 bits on the way out.
  if (index == QWS_ID) return USHORT(window->id);
  return pm::ReadWord<USHORT>(*window, index);
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return FALSE;
  // QWP_PFNWP swaps the window procedure itself, which is how a window is subclassed.
  if (index == QWP_PFNWP) {
    window->procedure = reinterpret_cast<PFNWP>(p);
    return TRUE;
  }
  return pm::WriteWord(*window, index, p);
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  const pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return nullptr;
  if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(window->procedure);
  return pm::ReadWord<PVOID>(*window, index);
}

// The text goes through WM_SETWINDOWPARAMS, so that a control can take it its own way.
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  if (pm::CheckedWindow(hwnd) == nullptr) return FALSE;
  // A null text is sent as an empty string.
  std::string text = pszText != nullptr ? pszText : "";
  WNDPARAMS params = {};
  params.fsStatus = WPM_TEXT;
  params.cchText = ULONG(text.size());
  params.pszText = text.data();
  // Success is whatever non-null result the window procedure returns for WM_SETWINDOWPARAMS.
  return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&params), MPVOID) != nullptr;
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  if (pm::CheckedWindow(hwnd) == nullptr) return 0;
  WNDPARAMS params = {};
  params.fsStatus = WPM_CCHTEXT;
  // The length is whatever the procedure writes into cchText; a procedure that ignores the message
  // leaves 0.
  WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID);
  return LONG(params.cchText);
}

// Copies at most cchBufferMax - 1 characters and a NUL; returns the characters copied.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer) {
  if (pm::CheckedWindow(hwnd) == nullptr || pchBuffer == nullptr || cchBufferMax <= 0) return 0;
  WNDPARAMS params = {};
  params.fsStatus = WPM_TEXT;
  // cchText carries the buffer's size in, so the procedure knows how much it may write.
  params.cchText = ULONG(cchBufferMax);
  params.pszText = pchBuffer;
  // Prefilled empty, so a procedure that writes nothing makes the call return 0.
  pchBuffer[0] = '\0';
  WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID);
  // The count comes from the buffer's contents, not from what the procedure put in cchText.
  return LONG(std::strlen(pchBuffer));
}
