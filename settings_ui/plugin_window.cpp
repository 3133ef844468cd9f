#include "settings_ui/plugin_window.h"

#include "settings_ui/window_procedures.h"

namespace quorvex {
namespace {

// The library is loaded and freed at run time: its per-thread words live in the static TLS
// block (initial-exec), so that no TLS block is allocated when they are first used, nor left
// behind when the library is freed, where the leak checker of the sanitizer build misreads it.
[[gnu::tls_model("initial-exec")]] thread_local HAB anchorBlock = NULLHANDLE;
[[gnu::tls_model("initial-exec")]] thread_local HMQ messageQueue = NULLHANDLE;

}  // namespace

HAB LayerAnchorBlock() {
  return anchorBlock;
}

HMQ LayerMessageQueue() {
  return messageQueue;
}

PluginWindow::PluginWindow(NPP instance, HWND window, LONG x, LONG y, LONG width, LONG height)
    : Window(nullptr, {0, 0, x, y, width, height, NULLHANDLE}),
      instance_(instance),
      browserWindow_(window) {}

bool PluginWindow::Attach(HWND window) {
  if (window == Handle()) return true;
  HWND previous = Handle();
  if (previous != NULLHANDLE) LeaveWindow();
  Release();
  if (!Subclass(window, LayerWindowProcedure)) return false;
  // Controls made in the old window move along, and report to the new one: a control still
  // owned by the old window would send its clicks where nobody listens.
  for (const auto& child : Children()) {
    HWND control = child->Handle();
    if (control == NULLHANDLE) continue;
    if (WinQueryWindow(control, QW_PARENT) != window) WinSetParent(control, window, FALSE);
    HWND owner = WinQueryWindow(control, QW_OWNER);
    if (owner == NULLHANDLE || owner == previous) WinSetOwner(control, window);
  }
  browserWindow_ = window;
  anchorBlock = WinQueryAnchorBlock(window);
  messageQueue = HMQ(WinQueryWindowULong(window, QWL_HMQ));
  SetUp();
  return true;
}

const HandlerTable& PluginWindow::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(WM_REALIZEPALETTE, &PluginWindow::OnRealizePalette),
  };
  static const HandlerTable table{&Window::ClassHandlers(), entries};
  return table;
}

void PluginWindow::OnRealizePalette(MessageRecord& message) {
  DefaultProcessing(message);
  WinInvalidateRect(Handle(), nullptr, TRUE);
  WinUpdateWindow(Handle());
}

NPError PluginWindow::NewStream(NPMIMEType, NPStream*, NPBool, uint16_t*) {
  return NPERR_NO_ERROR;
}
NPError PluginWindow::DestroyStream(NPStream*, NPReason) {
  return NPERR_NO_ERROR;
}
void PluginWindow::StreamAsFile(NPStream*, const char*) {}
int32_t PluginWindow::WriteReady(NPStream*) {
  return 0;
}
int32_t PluginWindow::Write(NPStream*, int32_t, int32_t, void*) {
  return 0;
}
void PluginWindow::Print(NPPrint*) {}
int16_t PluginWindow::HandleEvent(void*) {
  return 0;
}
void PluginWindow::URLNotify(const char*, NPReason, void*) {}

}  // namespace quorvex
