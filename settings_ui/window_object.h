// The root of all window objects: one object bound to one PM window through QWL_USER, its
// children, and the dispatch of messages to handlers by key.
#pragma once

#include <memory>
#include <vector>

#include "settings_ui/handler_table.h"
#include "settings_ui/message_record.h"

namespace quorvex {

class WindowObject {
 public:
  struct Attributes {
    ULONG style = 0;
    ULONG id = 0;
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    HMODULE module = NULLHANDLE;
  };

  WindowObject(WindowObject* parent, Attributes attributes);
  // Frees the children, then lets go of the window: a window the object made is destroyed, a
  // window it subclassed gets its own procedure back.
  virtual ~WindowObject();
  WindowObject(const WindowObject&) = delete;
  WindowObject& operator=(const WindowObject&) = delete;

  HWND Handle() const { return window_; }
  WindowObject* Parent() const { return parent_; }
  const Attributes& Attr() const { return attributes_; }

  // The object bound to the window, or null.
  static WindowObject* FromWindow(HWND window);

  // A message of the window, its key being the message number.
  void Receive(MessageRecord& message);
  // The handler for the key in this object's class or a base class, or default processing.
  void Dispatch(ULONG key, MessageRecord& message);
  // What the window would do without the object: its replaced procedure or the system default.
  virtual void DefaultProcessing(MessageRecord& message);

  void Enable();
  void Disable();
  void SetFocus();
  const std::vector<std::unique_ptr<WindowObject>>& Children() const { return children_; }
  WindowObject* ChildWithId(ULONG id) const;
  // Takes ownership of a child object; it is freed with this one.
  template <class Child>
  Child* Adopt(std::unique_ptr<Child> child) {
    Child* kept = child.get();
    children_.push_back(std::move(child));
    return kept;
  }

  // Runs once the PM window exists and is bound.
  virtual void SetUp() {}
  // Asked on WM_CLOSE; the window closes (default processing) only when it answers true.
  virtual bool CanClose() { return true; }
  // The session ends (WM_SAVEAPPLICATION): the moment to keep what should outlive it.
  virtual void SaveApplication() {}

  // Binds the object to the window (QWL_USER).
  void Bind(HWND window);
  // Binds the object and routes the window's messages through procedure; the old procedure
  // serves default processing (the system default when it is the layer's own).
  bool Subclass(HWND window, PFNWP procedure);
  // Undoes Bind and Subclass, leaving the window as it was.
  void Release();

 protected:
  // The class's own table (searching its bases) and the one of the object's class.
  static const HandlerTable& ClassHandlers();
  virtual const HandlerTable& Handlers() const { return ClassHandlers(); }
  virtual MRESULT SystemDefault(const MessageRecord& message);
  // The object made the window, so the object's end destroys it.
  void OwnWindow() { ownsWindow_ = true; }
  Attributes attributes_;

  void OnCommand(MessageRecord& message);
  void OnControl(MessageRecord& message);
  void OnDestroy(MessageRecord& message);
  void OnClose(MessageRecord& message);
  void OnSaveApplication(MessageRecord& message);
  void OnOwnerDrawnItem(MessageRecord& message);
  void OnHelpError(MessageRecord& message);

  // A scroll bar's message (WM_HSCROLL / WM_VSCROLL: the scroll bar's id, the slider position
  // and the command); true when taken, else it gets default processing. Windows and dialogs
  // route these messages here.
  virtual bool Scrolled(bool vertical, USHORT id, SHORT position, USHORT command);
  void OnScroll(MessageRecord& message);

 private:
  WindowObject* parent_;
  HWND window_ = NULLHANDLE;
  PFNWP replaced_ = nullptr;
  bool ownsWindow_ = false;
  std::vector<std::unique_ptr<WindowObject>> children_;
};

}  // namespace quorvex
