#include "bridge/runtime_error.h"

#include <string>

#include "bridge/library.h"
#include "platform/os2/pmwin.h"

namespace quorvex {

void ReportRuntimeError(Library& library, std::string_view what) noexcept {
  try {
    std::string text = "Run-time error: " + std::string(what);
    if (library.configuration.UseLogFile && library.log.IsOpen()) library.log.WriteLine(text);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Quorvex", 0,
                  MB_OK | MB_CRITICAL | MB_MOVEABLE);
  } catch (...) {
    // Nothing more can be done without memory.
  }
}

}  // namespace quorvex
