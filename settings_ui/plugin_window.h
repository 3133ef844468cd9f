// The main window of a plug-in application: instead of creating a window it subclasses the one
// the browser gives the instance, and answers the instance's calls that reach it.
#pragma once

#include "npapi/npapi.h"
#include "settings_ui/window.h"

namespace quorvex {

class PluginWindow : public Window {
 public:
  PluginWindow(NPP instance, HWND window, LONG x, LONG y, LONG width, LONG height);

  NPP Instance() const { return instance_; }
  // The browser's window the object was made for (NPWindow.window).
  HWND BrowserWindow() const { return browserWindow_; }
  // Subclasses the browser's window and runs the set-up; false when the window cannot be
  // subclassed. A later call with another window moves the object over to it.
  bool Attach(HWND window);
  std::string ClassName() const override { return "Netscape Plugin Window"; }

  // The instance's calls after NPP_SetWindow; a window without streams takes none.
  virtual NPError NewStream(NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype);
  virtual NPError DestroyStream(NPStream* stream, NPReason reason);
  virtual void StreamAsFile(NPStream* stream, const char* fileName);
  virtual int32_t WriteReady(NPStream* stream);
  virtual int32_t Write(NPStream* stream, int32_t offset, int32_t length, void* buffer);
  virtual void Print(NPPrint* print);
  virtual int16_t HandleEvent(void* event);
  virtual void URLNotify(const char* url, NPReason reason, void* notifyData);

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }
  // Undoes the set-up on the window the object is about to leave for another one.
  virtual void LeaveWindow() {}

  void OnRealizePalette(MessageRecord& message);

 private:
  NPP instance_;
  HWND browserWindow_;
};

// The anchor block and the message queue of the thread's plug-in windows, taken when one is
// attached.
HAB LayerAnchorBlock();
HMQ LayerMessageQueue();

}  // namespace quorvex
