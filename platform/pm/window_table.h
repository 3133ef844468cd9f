// The process's one window table: every window known by its handle, whichever module made it.
// The table serves the thread that owns the windows, as a PM message queue does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/os2/pmwin.h"

namespace pm {

// State that a control class keeps beside the window record.
struct WindowExtension {
  virtual ~WindowExtension() = default;
};

struct PresParam {
  ULONG id = 0;
  std::vector<unsigned char> value;
};

struct Window {
  HWND handle = NULLHANDLE;
  HWND parent = NULLHANDLE;
  HWND owner = NULLHANDLE;
  std::string className;  // registered name, or "#n" for the system class n
  PFNWP procedure = nullptr;
  ULONG style = 0;
  ULONG id = 0;
  LONG x = 0;
  LONG y = 0;
  LONG cx = 0;
  LONG cy = 0;
  std::string text;
  std::vector<unsigned char> words;  // class bytes; QWL_USER holds at least a pointer
  std::vector<HWND> children;        // top of the z-order first
  std::vector<PresParam> presParams;
  HACCEL accelTable = NULLHANDLE;
  bool invalid = false;  // waits for WM_PAINT
  bool destroying = false;
  std::unique_ptr<WindowExtension> extension;
};

// The window with this handle, or null (the desktop and the object window always exist).
Window* FindWindow(HWND hwnd);
// Same, but records PMERR_INVALID_HWND when there is none.
Window* CheckedWindow(HWND hwnd);
// Enters a new window and gives it its handle.
Window& AddWindow(std::unique_ptr<Window> window);
void RemoveWindow(HWND hwnd);
// The windows that hwnd owns, in creation order; kept beside the table so that destroying one
// window does not look at every other.
std::vector<HWND> OwnedWindows(HWND hwnd);
void SetOwner(Window& window, HWND owner);
// Every window handle, the desktop's included, in creation order.
std::vector<HWND> AllWindows();

// The extension of a window if it is of type T.
template <typename T>
T* ExtensionOf(HWND hwnd) {
  Window* window = FindWindow(hwnd);
  return window != nullptr ? dynamic_cast<T*>(window->extension.get()) : nullptr;
}

// Lower-left corner of the window on the screen.
POINTL ScreenOrigin(const Window& window);

void SetLastError(ERRORID error);

constexpr LONG kScreenWidth = 1024;
constexpr LONG kScreenHeight = 768;

}  // namespace pm
