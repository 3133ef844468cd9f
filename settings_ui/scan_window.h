// The "Scan" window: warns that probing modules inside the browser can crash it, then scans
// the configured plug-in sources into the list it was given, reporting to its pane and the log.
#pragma once

#include <string>

#include "registry/plugin_list.h"
#include "settings_ui/dialog.h"
#include "settings_ui/multi_line_edit.h"
#include "settings_ui/settings_context.h"

namespace quorvex {

class ScanWindow : public Dialog {
 public:
  ScanWindow(WindowObject* parent, HMODULE module, PluginList& plugins,
             const SettingsContext& context);

  void SetUp() override;

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnScan(MessageRecord& message);

 private:
  class Report;

  void Scan();
  void ShowLine(std::string_view line);

  PluginList& plugins_;
  const SettingsContext& context_;
  MultiLineEdit* output_;
  bool anyLine_ = false;
};

}  // namespace quorvex
