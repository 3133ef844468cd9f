// The settings dialog: a notebook with the Plug-ins, Info and About pages over working copies
// of the plug-in list and the loader settings. Only "~Ok" hands the copies back to the caller.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "registry/loader_settings.h"
#include "registry/plugin_list.h"
#include "settings_ui/dialog.h"
#include "settings_ui/notebook.h"
#include "settings_ui/settings_context.h"
#include "settings_ui/size_memory.h"

namespace quorvex {

class PluginApplication;

class SettingsDialog : public Dialog {
 public:
  static constexpr int kAboutPageIndex = 2;

  // plugins and settings are the working copies; the dialog edits them in place.
  SettingsDialog(WindowObject* parent, PluginApplication& application, int startPage,
                 PluginList& plugins, LoaderSettings& settings, const SettingsContext& context,
                 std::optional<std::string> font, SizeMemory& size);

  void SetUp() override;

  PluginApplication& Application() const { return application_; }
  const SettingsContext& Context() const { return context_; }
  PluginList& Plugins() const { return plugins_; }
  LoaderSettings& Settings() const { return settings_; }
  // The record the pages share; null when none.
  PluginRecord* SelectedPlugin() const { return selected_; }
  void SetSelectedPlugin(PluginRecord* record) { selected_ = record; }
  void TurnToInfoPage();

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnOk(MessageRecord& message);
  void OnCancel(MessageRecord& message);
  void OnQueryTrackInfo(MessageRecord& message);
  void OnSize(MessageRecord& message);

 private:
  void DressPages();
  // Sends the command to every page after marking it as closing.
  void EndPages(USHORT command);
  void ResizeNotebook(LONG widthChange, LONG heightChange);
  // The smallest size keeps both buttons and a strip of the notebook in view.
  POINTL MinimumSize() const;

  PluginApplication& application_;
  int startPage_;
  PluginList& plugins_;
  LoaderSettings& settings_;
  const SettingsContext& context_;
  std::optional<std::string> font_;
  SizeMemory& size_;
  PluginRecord* selected_;
  Notebook* notebook_;
  std::vector<std::unique_ptr<NotebookPage>> pagesToInsert_;
  NotebookPage* infoPage_ = nullptr;
  bool tracking_ = false;  // the notebook follows the dialog's size
};

// Runs the settings dialog at startPage (0: the first page, 2: About) over copies of the live
// plug-in list and loader settings; "~Ok" puts them in place and writes the registration file.
void OpenSettingsDialog(PluginApplication& application, WindowObject& parent, int startPage,
                        const std::optional<std::string>& font, const SettingsContext& context);

}  // namespace quorvex
