// The "Plug-ins" page: the order of the registered plug-ins, whether each is enabled, the
// loader's two switches, and a rescan of the plug-in sources.
#pragma once

#include "settings_ui/button.h"
#include "settings_ui/check_box.h"
#include "settings_ui/list_box.h"
#include "settings_ui/notebook_page.h"

namespace quorvex {

class SettingsDialog;

class PluginsPage : public NotebookPage {
 public:
  PluginsPage(SettingsDialog& dialog, WindowObject* notebook, HMODULE module);

  bool CanEnter() override;
  bool CanLeave() override;
  void Apply() override;

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnList(MessageRecord& message);
  void OnUp(MessageRecord& message);
  void OnDown(MessageRecord& message);
  void OnDelete(MessageRecord& message);
  void OnEnabled(MessageRecord& message);
  void OnScan(MessageRecord& message);

 private:
  template <class Wrapper>
  Wrapper* AttachControl(ULONG id);
  // Refills the list box from the working list and selects the first item, or disables what
  // needs a plug-in when there is none.
  void FillList();
  void DisableRecordControls();
  // The button states for the selection, as after the user selected it.
  void ShowSelection();
  // Moves record i and its item to index to and selects it.
  void Move(LONG from, LONG to);

  SettingsDialog& dialog_;
  ListBox* list_ = nullptr;
  Button* up_ = nullptr;
  Button* down_ = nullptr;
  Button* delete_ = nullptr;
  CheckBox* enabled_ = nullptr;
  CheckBox* usePlugins_ = nullptr;
  CheckBox* ask_ = nullptr;
  Button* scan_ = nullptr;
  bool filling_ = false;  // the page itself is changing the list box
};

}  // namespace quorvex
