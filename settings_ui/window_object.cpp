#include "settings_ui/window_object.h"

#include "registry/own_module.h"
#include "settings_ui/application_list.h"
#include "settings_ui/layer_error.h"
#include "settings_ui/plugin_application.h"
#include "settings_ui/window_procedures.h"

namespace quorvex {
WindowObject::WindowObject(WindowObject* parent, Attributes attributes)
    : attributes_(attributes), parent_(parent) {}

WindowObject::~WindowObject() {
  children_.clear();
  HWND window = window_;
  bool owned = ownsWindow_;
  Release();
  if (owned && window != NULLHANDLE) WinDestroyWindow(window);
}

WindowObject* WindowObject::FromWindow(HWND window) {
  if (window == NULLHANDLE) return nullptr;
  return static_cast<WindowObject*>(WinQueryWindowPtr(window, QWL_USER));
}

const HandlerTable& WindowObject::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(WM_COMMAND, &WindowObject::OnCommand),
      On(WM_CONTROL, &WindowObject::OnControl),
      On(WM_DESTROY, &WindowObject::OnDestroy),
      On(WM_CLOSE, &WindowObject::OnClose),
      On(WM_SAVEAPPLICATION, &WindowObject::OnSaveApplication),
      On(WM_DRAWITEM, &WindowObject::OnOwnerDrawnItem),
      On(WM_MEASUREITEM, &WindowObject::OnOwnerDrawnItem),
      On(HM_ERROR, &WindowObject::OnHelpError),
  };
  static const HandlerTable table{nullptr, entries};
  return table;
}

void WindowObject::Receive(MessageRecord& message) {
  Dispatch(message.msg, message);
}

void WindowObject::Dispatch(ULONG key, MessageRecord& message) {
  MessageHandler handler = Handlers().Find(key);
  if (handler != nullptr) {
    (this->*handler)(message);
  } else {
    DefaultProcessing(message);
  }
}

void WindowObject::DefaultProcessing(MessageRecord& message) {
  if (message.window != window_) {
    // A key routed here from another window: that window's default processing applies.
    WindowObject* owner = FromWindow(message.window);
    if (owner != nullptr && owner != this) {
      owner->DefaultProcessing(message);
    } else {
      message.result = WinDefWindowProc(message.window, message.msg, message.mp1, message.mp2);
    }
    return;
  }
  message.result = replaced_ != nullptr
                       ? replaced_(message.window, message.msg, message.mp1, message.mp2)
                       : SystemDefault(message);
}

MRESULT WindowObject::SystemDefault(const MessageRecord& message) {
  return WinDefWindowProc(message.window, message.msg, message.mp1, message.mp2);
}

void WindowObject::Enable() {
  WinEnableWindow(window_, TRUE);
}

void WindowObject::Disable() {
  WinEnableWindow(window_, FALSE);
}

void WindowObject::SetFocus() {
  WinSetFocus(HWND_DESKTOP, window_);
}

WindowObject* WindowObject::ChildWithId(ULONG id) const {
  for (const auto& child : children_) {
    if (child->attributes_.id == id) return child.get();
  }
  return nullptr;
}

void WindowObject::Bind(HWND window) {
  window_ = window;
  WinSetWindowPtr(window, QWL_USER, this);
}

bool WindowObject::Subclass(HWND window, PFNWP procedure) {
  PFNWP old = WinSubclassWindow(window, procedure);
  if (old == nullptr) return false;
  replaced_ = old == procedure ? nullptr : old;
  Bind(window);
  return true;
}

void WindowObject::Release() {
  if (window_ == NULLHANDLE) return;
  if (WinIsWindow(NULLHANDLE, window_) && FromWindow(window_) == this) {
    WinSetWindowPtr(window_, QWL_USER, nullptr);
    if (replaced_ != nullptr) WinSubclassWindow(window_, replaced_);
  }
  window_ = NULLHANDLE;
  replaced_ = nullptr;
  ownsWindow_ = false;
}

// Menu and accelerator commands go to the object with the focus; a push button's command goes
// to the pressed button's own object, which passes it on to its parent.
void WindowObject::OnCommand(MessageRecord& message) {
  ULONG id = SHORT1FROMMP(message.mp1);
  switch (SHORT1FROMMP(message.mp2)) {
    case CMDSRC_MENU:
    case CMDSRC_ACCELERATOR: {
      WindowObject* focus = FromWindow(WinQueryFocus(HWND_DESKTOP));
      (focus != nullptr ? focus : this)->Dispatch(CommandKey(id), message);
      return;
    }
    case CMDSRC_PUSHBUTTON: {
      WindowObject* button = ChildWithId(id);
      if (button != nullptr) {
        button->Dispatch(NotificationKey(BN_CLICKED), message);
      } else {
        Dispatch(ChildKey(id), message);
      }
      return;
    }
    default:
      DefaultProcessing(message);
  }
}

void WindowObject::OnControl(MessageRecord& message) {
  ULONG id = SHORT1FROMMP(message.mp1);
  WindowObject* child = ChildWithId(id);
  if (child != nullptr) {
    child->Dispatch(NotificationKey(SHORT2FROMMP(message.mp1)), message);
  } else {
    Dispatch(ChildKey(id), message);
  }
}

// The window is going: the object stays, without a window.
void WindowObject::OnDestroy(MessageRecord& message) {
  DefaultProcessing(message);
  Release();
}

void WindowObject::OnClose(MessageRecord& message) {
  if (CanClose()) DefaultProcessing(message);
}

void WindowObject::OnSaveApplication(MessageRecord& message) {
  SaveApplication();
  DefaultProcessing(message);
}

// WM_DRAWITEM and WM_MEASUREITEM (mp1: the control's id) go to the owner-drawn control's own
// object, as key 0x9000 + the message.
void WindowObject::OnOwnerDrawnItem(MessageRecord& message) {
  WindowObject* control = ChildWithId(SHORT1FROMMP(message.mp1));
  if (control != nullptr) {
    control->Dispatch(NotificationKey(message.msg), message);
  } else {
    DefaultProcessing(message);
  }
}

// The help manager failed for this window: the help error of the layer (400), reported by the
// application whose main window heads the window's tree, else with the module's own texts.
void WindowObject::OnHelpError(MessageRecord& message) {
  const WindowObject* root = this;
  while (root->Parent() != nullptr) root = root->Parent();
  PluginApplication* application =
      FindApplication([&](PluginApplication& candidate) { return candidate.MainWindow() == root; });
  if (application != nullptr) {
    application->Error(kHelpNotInitialized);
  } else {
    ReportLayerError(OwnModuleHandle(), kHelpNotInitialized);
  }
  message.result = MRFROMLONG(0);
}

bool WindowObject::Scrolled(bool, USHORT, SHORT, USHORT) {
  return false;
}

// WM_HSCROLL and WM_VSCROLL: mp1 holds the scroll bar's id, mp2 the position and the command.
void WindowObject::OnScroll(MessageRecord& message) {
  if (!Scrolled(message.msg == WM_VSCROLL, SHORT1FROMMP(message.mp1),
                SHORT(SHORT1FROMMP(message.mp2)), SHORT2FROMMP(message.mp2)))
    DefaultProcessing(message);
}

}  // namespace quorvex
