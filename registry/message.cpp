/*
 * Copies title and text into strings so they are NUL-terminated for WinMessageBox, which waits
 * until the box is closed.
 */
#include "registry/message.h"

#include <string>

#include "platform/os2/pmwin.h"

namespace quorvex {

void ShowMessage(std::string_view title, std::string_view text) {
  std::string caption(title);
  std::string body(text);
  WinMessageBox(HWND_DESKTOP, NULLHANDLE, body.c_str(), caption.c_str(), 0,
                MB_OK | MB_NOICON | MB_SYSTEMMODAL | MB_MOVEABLE);
}

}  // namespace quorvex
