// What a window does with a message its own procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "platform/pm/window_table.h"

namespace pm {
namespace {

// Only the text part of a set is honoured; other WPM_ flags are accepted and ignored, and a null
// pszText empties the text.
MRESULT SetParams(Window& window, const WNDPARAMS& params) {
  if ((params.fsStatus & WPM_TEXT) == 0) return MRFROMLONG(TRUE);
  window.text.assign(params.pszText != nullptr ? params.pszText : "",
                     params.pszText != nullptr ? params.cchText : 0);
  // Cuts at the first NUL inside the cchText bytes, so cchText 8 over "Hi" followed by a NUL
  // leaves "Hi".
  window.text.resize(std::strlen(window.text.c_str()));
  window.invalid = true;
  return MRFROMLONG(TRUE);
}

MRESULT QueryParams(const Window& window, WNDPARAMS& params) {
  if ((params.fsStatus & WPM_CCHTEXT) != 0) params.cchText = ULONG(window.text.size());
  if ((params.fsStatus & WPM_TEXT) != 0 && params.pszText != nullptr && params.cchText > 0) {
    // Copies at most cchText - 1 bytes and always terminates: text "Hello" with a caller's cchText
    // of 4 gives "Hel".
    size_t length = std::min<size_t>(window.text.size(), params.cchText - 1);
    std::memcpy(params.pszText, window.text.data(), length);
    params.pszText[length] = '\0';
  }
  return MRFROMLONG(TRUE);
}

}  // namespace
}  // namespace pm

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  (void)mp2;
  pm::Window* window = pm::CheckedWindow(hwnd);
  // A handle CheckedWindow rejects gets 0 for every message.
  if (window == nullptr) return MRFROMLONG(0);
  switch (msg) {
    case WM_SETWINDOWPARAMS:
      return pm::SetParams(*window, *static_cast<PWNDPARAMS>(mp1));
    case WM_QUERYWINDOWPARAMS:
      return pm::QueryParams(*window, *static_cast<PWNDPARAMS>(mp1));
    case WM_PAINT:
      // Painting clears the flag SetParams sets.
      window->invalid = false;
      return MRFROMLONG(0);
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
      return MRFROMLONG(0);
    default:
      return MRFROMLONG(0);
  }
}
