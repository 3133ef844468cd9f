// One application object per NPP instance: it keeps the NPP_New arguments, builds its main
// window on the first NPP_SetWindow with a window, and passes the instance's calls on to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "npapi/npapi.h"
#include "plugin_window.h"
#include "settings_instance.h"

namespace quorvex {

class Dialog;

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

  // Builds the main window (SetMainWindow); called on the first NPP_SetWindow with a window.
  virtual void InitMainWindow() {}
  // Runs the dialog modally; its result.
  ULONG ExecDialog(Dialog& dialog);
  // Copies the module's string into buffer (size bytes, NUL included); the length copied.
  LONG LoadString(ULONG id, char* buffer, LONG size) const;
  // Reports a layer error; true when the user chose to continue.
  virtual bool Error(ULONG code);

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
};

}  // namespace quorvex
