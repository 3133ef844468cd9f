// Probes of the class layer's tests: a window of the program's own class that records what its
// handlers receive, a browser window with its own procedure, and a plain plug-in application.
// Each test owns the recorders its probes write to.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/os2/os2ext.h"
#include "registry/own_module.h"
#include "settings_ui/plugin_application.h"
#include "settings_ui/plugin_window.h"
#include "settings_ui/window.h"

namespace quorvex::class_layer_test {

// What the probes' handlers received, in order.
using EventLog = std::vector<std::string>;

inline std::string Hex(ULONG key) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", key);
  return text;
}

// A window of the program's own class that takes the notifications of children 7 and 9 and
// command 50.
class ProbeWindow : public Window {
 public:
  ProbeWindow(EventLog& events, WindowObject* parent, Attributes attributes)
      : Window(parent, attributes), events_(events) {}
  HWND boundAtCreate = NULLHANDLE;

 protected:
  static const HandlerTable& ClassHandlers() {
    static const HandlerEntry entries[] = {
        On(WM_CREATE, &ProbeWindow::OnCreate), On(ChildKey(7), &ProbeWindow::Record),
        On(ChildKey(9), &ProbeWindow::Record), On(CommandKey(50), &ProbeWindow::Record)};
    static const HandlerTable table{&Window::ClassHandlers(), entries};
    return table;
  }
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnCreate(MessageRecord& message) {
    boundAtCreate = FromWindow(message.window) == this ? message.window : NULLHANDLE;
    DefaultProcessing(message);
  }
  void Record(MessageRecord& message) {
    events_.push_back("parent " + Hex(message.msg) + " " + Hex(SHORT1FROMMP(message.mp1)));
  }

 private:
  EventLog& events_;
};

// The browser's own window with its own procedure, which records the messages reaching it.
class BrowserWindow {
 public:
  BrowserWindow() {
    WinRegisterClass(1, "BrowserPluginWindow", Procedure, 0, kRecorderWord + sizeof(void*));
    window_ = WinCreateWindow(HWND_DESKTOP, "BrowserPluginWindow", "", WS_VISIBLE, 0, 0, 200, 40,
                              NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    WinSetWindowPtr(window_, kRecorderWord, &messages_);
  }
  ~BrowserWindow() { WinDestroyWindow(window_); }
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  HWND Handle() const { return window_; }
  // The messages the browser's procedure received since it was last cleared.
  std::vector<ULONG>& Messages() { return messages_; }

 private:
  // After QWL_USER, which the layer's object takes when it attaches.
  static constexpr LONG kRecorderWord = sizeof(void*);

  static MRESULT Procedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (auto* messages = static_cast<std::vector<ULONG>*>(WinQueryWindowPtr(hwnd, kRecorderWord)))
      messages->push_back(msg);
    if (msg == WM_USER + 5) return MRFROMLONG(55);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }

  HWND window_;
  std::vector<ULONG> messages_;
};

// An application whose main window is a plain plug-in window, or none.
class ProbeApplication : public PluginApplication {
 public:
  explicit ProbeApplication(NPP instance, bool buildsWindow = true)
      : PluginApplication("Probe", OwnModuleHandle(), nullptr, instance, NP_EMBED, 0, nullptr,
                          nullptr),
        buildsWindow_(buildsWindow) {}
  int built = 0;
  void InitMainWindow() override {
    ++built;
    if (!buildsWindow_) return;
    const NPWindow& window = InstanceWindow();
    SetMainWindow(std::make_unique<PluginWindow>(Instance(), window.window, window.x, window.y,
                                                 LONG(window.width), LONG(window.height)));
  }

 private:
  bool buildsWindow_;
};

}  // namespace quorvex::class_layer_test
