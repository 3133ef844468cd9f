// The "Info" page: the description of the selected plug-in, its MIME types, and the editor
// for them.
#pragma once

#include <array>

#include "settings_ui/button.h"
#include "settings_ui/combo_box.h"
#include "settings_ui/notebook_page.h"
#include "settings_ui/static_text.h"

namespace quorvex {

class PluginRecord;
class SettingsDialog;

class InfoPage : public NotebookPage {
 public:
  InfoPage(SettingsDialog& dialog, WindowObject* notebook, HMODULE module);

  bool CanEnter() override;

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnTypes(MessageRecord& message);
  void OnEdit(MessageRecord& message);
  void Widened(LONG change) override;

 private:
  void AttachControls();
  // Fills the type list from the record and selects its first type.
  void FillTypes(PluginRecord& record);
  void ShowType(LONG index);
  // The record has no MIME types: the list, its fields and "~Edit..." show nothing.
  void ShowNoTypes();
  StaticText* Field(ULONG id) const;

  SettingsDialog& dialog_;
  ComboBox* types_ = nullptr;
  Button* edit_ = nullptr;
  std::array<StaticText*, 12> fields_{};  // by id - 100; the type list's slot stays empty
};

// The module path as the Info page shows it: relative to the directory of quorvexPath when it
// lies below it, else whole.
std::string ShownModulePath(const std::string& modulePath, const std::string& quorvexPath);

}  // namespace quorvex
