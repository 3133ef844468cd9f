// One application object per NPP instance: it keeps the NPP_New arguments, builds its main
// window on the first NPP_SetWindow with a window, and passes the instance's calls on to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/settings_instance.h"
#include "npapi/npapi.h"
#include "settings_ui/plugin_window.h"

namespace quorvex {

class Dialog;

// Owns a help instance: it ends with its owner.
class HelpInstanceHandle {
 public:
  HelpInstanceHandle() = default;
  explicit HelpInstanceHandle(HWND instance) : instance_(instance) {}
  HelpInstanceHandle(HelpInstanceHandle&& other) noexcept
      : instance_(std::exchange(other.instance_, NULLHANDLE)) {}
  HelpInstanceHandle& operator=(HelpInstanceHandle&& other) noexcept {
    if (this != &other) {
      End();
      instance_ = std::exchange(other.instance_, NULLHANDLE);
    }
    return *this;
  }
  ~HelpInstanceHandle() { End(); }

  HWND Get() const { return instance_; }

 private:
  void End() {
    if (instance_ != NULLHANDLE) WinDestroyHelpInstance(std::exchange(instance_, NULLHANDLE));
  }

  HWND instance_ = NULLHANDLE;
};

class PluginApplication : public SettingsObject {
 public:
  PluginApplication(const char* name, HMODULE module, NPMIMEType type, NPP instance, uint16_t mode,
                    int16_t argc, char* argn[], char* argv[]);
  // Destroys the main window object, then leaves the list of live applications.
  ~PluginApplication() override;

  const std::string& Name() const { return name_; }
  HMODULE Module() const { return module_; }
  NPP Instance() const { return instance_; }
  uint16_t Mode() const { return mode_; }
  const std::optional<std::string>& Type() const { return type_; }
  // The argument count as the browser gave it, and the names and values (none where null).
  int16_t ArgumentCount() const { return argc_; }
  const std::vector<std::optional<std::string>>& ArgumentNames() const { return names_; }
  const std::vector<std::optional<std::string>>& ArgumentValues() const { return values_; }
  const NPWindow& InstanceWindow() const { return window_; }
  PluginWindow* MainWindow() const { return mainWindow_.get(); }
  // The help instance that serves the main window; NULLHANDLE without help.
  HWND HelpInstance() const { return helpInstance_.Get(); }

  // Builds the main window (SetMainWindow); called on the first NPP_SetWindow with a window.
  virtual void InitMainWindow() {}
  // Runs the dialog modally; its result.
  ULONG ExecDialog(Dialog& dialog);
  // Copies the module's string into buffer (size bytes, NUL included); the length copied.
  LONG LoadString(ULONG id, char* buffer, LONG size) const;
  // Reports a layer error; true when the user chose to continue.
  virtual bool Error(ULONG code);
  // Closing from outside: whoever holds the application besides its instance's private data lets
  // go of it. Nobody does unless a subclass says so.
  virtual void LeaveOwner() {}

  NPError Destroy(NPSavedData** save) override;
  NPError SetWindow(NPWindow* window) override;
  NPError NewStream(NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype) override;
  NPError DestroyStream(NPStream* stream, NPReason reason) override;
  void StreamAsFile(NPStream* stream, const char* fileName) override;
  int32_t WriteReady(NPStream* stream) override;
  int32_t Write(NPStream* stream, int32_t offset, int32_t length, void* buffer) override;
  void Print(NPPrint* print) override;
  int16_t HandleEvent(void* event) override;
  void URLNotify(const char* url, NPReason reason, void* notifyData) override;

 protected:
  void SetMainWindow(std::unique_ptr<PluginWindow> window) { mainWindow_ = std::move(window); }
  // Help for the application's windows from the library (file names separated by blanks): when
  // the main window is attached a help instance is made and associated with it. Without this
  // call the application has no help.
  void EnableHelp(std::string libraryName, std::string windowTitle);

 private:
  std::string name_;
  HMODULE module_;
  std::optional<std::string> type_;
  NPP instance_;
  uint16_t mode_;
  int16_t argc_;
  std::vector<std::optional<std::string>> names_;
  std::vector<std::optional<std::string>> values_;
  NPWindow window_{};
  std::unique_ptr<PluginWindow> mainWindow_;
  bool initialising_ = false;
  std::optional<std::string> helpLibrary_;
  std::string helpTitle_;
  HelpInstanceHandle helpInstance_;

  void AttachHelp(HWND previous);
};

}  // namespace quorvex
