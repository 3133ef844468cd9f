/*
 * Implements the per-instance application. The constructor copies the NPP_New arguments and joins
 * the list of live applications, and the destructor drops the main window and leaves the list.
 * SetWindow brings the main window into being: the first call with a real window runs
 * InitMainWindow, and any call whose window differs from the main window's handle moves the main
 * window there with Attach and then moves the help instance after it. Stream, print, event and URL
 * calls go to the main window when there is one; otherwise they get NPERR_NO_ERROR, 0 or nothing.
 */
#include "settings_ui/plugin_application.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "settings_ui/application_list.h"
#include "settings_ui/dialog.h"
#include "settings_ui/layer_error.h"
#include "settings_ui/string_resource.h"

namespace quorvex {
namespace {

// A null pointer becomes nullopt rather than an empty string, so an absent name or value stays
// apart from "".
std::optional<std::string> Copy(const char* text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

PluginApplication::PluginApplication(const char* name, HMODULE module, NPMIMEType type,
                                     NPP instance, uint16_t mode, int16_t argc, char* argn[],
                                     char* argv[])
    : name_(name),
      module_(module),
      type_(Copy(type)),
      instance_(instance),
      mode_(mode),
      argc_(argc) {
  // The browser's argument arrays need not outlive NPP_New.
  for (int16_t i = 0; i < argc; ++i) {
    // Each of the argc slots gets an entry even when the array pointer itself is null, so names_
    // and values_ both have argc elements.
    names_.push_back(argn != nullptr ? Copy(argn[i]) : std::nullopt);
    values_.push_back(argv != nullptr ? Copy(argv[i]) : std::nullopt);
  }
  // Joins only after every member is built.
  JoinApplications(this);
}

PluginApplication::~PluginApplication() {
  // Without this reset, the window would be destroyed after the body, that is after
  // LeaveApplications and after the help instance, which is declared later and so destroyed first.
  mainWindow_.reset();
  LeaveApplications(this);
}

ULONG PluginApplication::ExecDialog(Dialog& dialog) {
  return dialog.Execute();
}

LONG PluginApplication::LoadString(ULONG id, char* buffer, LONG size) const {
  // Null buffer or non-positive size: nothing is written and 0 returned. With size 4 and the
  // string "Plugins", "Plu" and a NUL are written and 3 is returned; a missing string writes ""
  // and returns 0.
  if (buffer == nullptr || size <= 0) return 0;
  std::string text = LoadResourceString(module_, id).value_or("");
  size_t length = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return LONG(length);
}

bool PluginApplication::Error(ULONG code) {
  return ReportLayerError(module_, code);
}

NPError PluginApplication::Destroy(NPSavedData**) {
  return NPERR_NO_ERROR;
}

NPError PluginApplication::SetWindow(NPWindow* window) {
  // A call with no window or a null handle is accepted and changes nothing, not even window_.
  if (window == nullptr || window->window == NULLHANDLE) return NPERR_NO_ERROR;
  window_ = *window;
  if (mainWindow_ == nullptr) {
    // A SetWindow that arrives while InitMainWindow is running returns at once instead of building
    // a second main window.
    if (initialising_) return NPERR_NO_ERROR;
    initialising_ = true;
    try {
      InitMainWindow();
    } catch (const std::bad_alloc&) {
      // A failed allocation inside InitMainWindow drops whatever window it may have set, so it is
      // reported below like any failed creation.
      SetMainWindow(nullptr);
    }
    initialising_ = false;
    // This also catches an InitMainWindow that sets no window.
    if (mainWindow_ == nullptr) {
      Error(kMainWindowCreationError);
      return NPERR_OUT_OF_MEMORY_ERROR;
    }
  }
  // A newly made main window is attached here too, as its handle differs from the browser's. An
  // attach failure is also returned as NPERR_OUT_OF_MEMORY_ERROR.
  if (mainWindow_->Handle() != window->window) {
    HWND previous = mainWindow_->Handle();
    if (!mainWindow_->Attach(window->window)) {
      Error(kMainWindowNotInitialized);
      return NPERR_OUT_OF_MEMORY_ERROR;
    }
    // Help moves only after a successful attach. previous is NULLHANDLE on the first attach.
    AttachHelp(previous);
  }
  return NPERR_NO_ERROR;
}

void PluginApplication::EnableHelp(std::string libraryName, std::string windowTitle) {
  helpLibrary_ = std::move(libraryName);
  helpTitle_ = std::move(windowTitle);
}

// The help instance is made once, on the first attach, and follows the main window from the
// previous window to every window it is attached to; error 400 when it cannot be made or
// associated.
void PluginApplication::AttachHelp(HWND previous) {
  // Without EnableHelp there is no help and no error.
  if (!helpLibrary_) return;
  // The old association is dropped only when a help instance exists and the previous window is
  // still a window.
  if (helpInstance_.Get() != NULLHANDLE && previous != NULLHANDLE && WinIsWindow(0, previous))
    WinAssociateHelpInstance(NULLHANDLE, previous);
  if (helpInstance_.Get() == NULLHANDLE) {
    HELPINIT init{};
    init.cb = sizeof init;
    init.pszHelpWindowTitle = helpTitle_.data();
    init.pszHelpLibraryName = helpLibrary_->data();
    helpInstance_ = HelpInstanceHandle(WinCreateHelpInstance(LayerAnchorBlock(), &init));
  }
  // A failed creation leaves the handle null, so the next attach tries to create it again.
  if (helpInstance_.Get() == NULLHANDLE ||
      !WinAssociateHelpInstance(helpInstance_.Get(), mainWindow_->Handle()))
    Error(kHelpNotInitialized);
}

NPError PluginApplication::NewStream(NPMIMEType type, NPStream* stream, NPBool seekable,
                                     uint16_t* stype) {
  return mainWindow_ ? mainWindow_->NewStream(type, stream, seekable, stype) : NPERR_NO_ERROR;
}

NPError PluginApplication::DestroyStream(NPStream* stream, NPReason reason) {
  return mainWindow_ ? mainWindow_->DestroyStream(stream, reason) : NPERR_NO_ERROR;
}

void PluginApplication::StreamAsFile(NPStream* stream, const char* fileName) {
  if (mainWindow_) mainWindow_->StreamAsFile(stream, fileName);
}

int32_t PluginApplication::WriteReady(NPStream* stream) {
  return mainWindow_ ? mainWindow_->WriteReady(stream) : 0;
}

int32_t PluginApplication::Write(NPStream* stream, int32_t offset, int32_t length, void* buffer) {
  return mainWindow_ ? mainWindow_->Write(stream, offset, length, buffer) : 0;
}

void PluginApplication::Print(NPPrint* print) {
  if (mainWindow_) mainWindow_->Print(print);
}

int16_t PluginApplication::HandleEvent(void* event) {
  return mainWindow_ ? mainWindow_->HandleEvent(event) : 0;
}

void PluginApplication::URLNotify(const char* url, NPReason reason, void* notifyData) {
  if (mainWindow_) mainWindow_->URLNotify(url, reason, notifyData);
}

}  // namespace quorvex
