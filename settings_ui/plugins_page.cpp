/*
 * One notebook page that edits the dialog's working plug-in list and two settings flags. Its
 * controls are wrapped and filled on the first CanEnter. From then on, list box row i shows
 * dialog_.Plugins()[i], and the move, delete and scan handlers change both together. filling_ is
 * raised while the page itself changes the list box, so the notifications this causes are ignored
 * by OnList. CanLeave hands the selected record to the dialog, and Apply writes the two check
 * boxes into the settings.
 */
#include "settings_ui/plugins_page.h"

#include "settings_ui/control_state.h"
#include "settings_ui/plugin_application.h"
#include "settings_ui/resources/settings_dialog_ids.h"
#include "settings_ui/scan_window.h"
#include "settings_ui/settings_dialog.h"

namespace quorvex {

PluginsPage::PluginsPage(SettingsDialog& dialog, WindowObject* notebook, HMODULE module)
    : NotebookPage(notebook, module, ID_PLUGINS_PAGE, IDS_PLUGINS_TAB), dialog_(dialog) {}

template <class Wrapper>
Wrapper* PluginsPage::AttachControl(ULONG id) {
  // Wraps the dialog control that already has this id instead of creating one; the page adopts it
  // and hands back a plain pointer.
  auto control = std::make_unique<Wrapper>(this, Attributes{0, id});
  control->Attach();
  return Adopt(std::move(control));
}

// Filled on the first entry only; later entries find the page as it was left.
bool PluginsPage::CanEnter() {
  if (Entered()) return true;
  list_ = AttachControl<ListBox>(ID_PLUGIN_LIST);
  up_ = AttachControl<Button>(ID_PLUGIN_UP);
  down_ = AttachControl<Button>(ID_PLUGIN_DOWN);
  delete_ = AttachControl<Button>(ID_PLUGIN_DELETE);
  enabled_ = AttachControl<CheckBox>(ID_PLUGIN_ENABLED);
  usePlugins_ = AttachControl<CheckBox>(ID_USE_PLUGINS);
  ask_ = AttachControl<CheckBox>(ID_ASK);
  scan_ = AttachControl<Button>(ID_PLUGIN_SCAN);
  FillList();
  // Scan is disabled only when the list is empty and the context has no plug-in source.
  if (dialog_.Plugins().empty() && !dialog_.Context().HasPluginSource()) scan_->Disable();
  usePlugins_->SetChecked(dialog_.Settings().UsePlugins != 0);
  ask_->SetChecked(dialog_.Settings().Ask != 0);
  return true;
}

bool PluginsPage::CanLeave() {
  if (Entered()) {
    // No selection (a negative index) or a row past the list gives the dialog null.
    LONG index = list_->SelectedIndex();
    PluginList& plugins = dialog_.Plugins();
    dialog_.SetSelectedPlugin(index >= 0 && size_t(index) < plugins.size() ? plugins[index].get()
                                                                           : nullptr);
  }
  return true;
}

void PluginsPage::Apply() {
  // Reads controls that exist only after CanEnter; NotebookPage calls Apply only for a page that
  // was entered.
  dialog_.Settings().UsePlugins = usePlugins_->Checked() ? 1 : 0;
  dialog_.Settings().Ask = ask_->Checked() ? 1 : 0;
}

const HandlerTable& PluginsPage::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(ChildKey(ID_PLUGIN_LIST), &PluginsPage::OnList),
      On(ChildKey(ID_PLUGIN_UP), &PluginsPage::OnUp),
      On(ChildKey(ID_PLUGIN_DOWN), &PluginsPage::OnDown),
      On(ChildKey(ID_PLUGIN_DELETE), &PluginsPage::OnDelete),
      On(ChildKey(ID_PLUGIN_ENABLED), &PluginsPage::OnEnabled),
      On(ChildKey(ID_PLUGIN_SCAN), &PluginsPage::OnScan),
  };
  static const HandlerTable table{&NotebookPage::ClassHandlers(), entries};
  return table;
}

void PluginsPage::FillList() {
  filling_ = true;
  list_->DeleteAll();
  // Row i gets record i's product name, or empty text when it has none.
  for (const auto& record : dialog_.Plugins())
    list_->AddItem(record->Description(DescriptionField::ProductName).value_or(""));
  filling_ = false;
  // An empty list turns every per-record control off; otherwise row 0 is selected.
  if (dialog_.Plugins().empty()) {
    list_->Disable();
    DisableRecordControls();
  } else {
    list_->Enable();
    list_->Select(0);
  }
}

void PluginsPage::DisableRecordControls() {
  up_->Disable();
  down_->Disable();
  delete_->Disable();
  enabled_->Disable();
}

// Focus notifications arrive while the page is loaded, before its controls are wrapped.
void PluginsPage::OnList(MessageRecord& message) {
  // A null list_ means the controls are not wrapped yet.
  if (filling_ || list_ == nullptr) return;
  if (SHORT2FROMMP(message.mp1) == LN_ENTER) {
    dialog_.TurnToInfoPage();
    return;
  }
  ShowSelection();
}

void PluginsPage::ShowSelection() {
  LONG index = list_->SelectedIndex();
  if (index < 0) {
    DisableRecordControls();
    return;
  }
  // Buttons follow the position. With 3 rows, row 0 has up off and down on, row 2 has down off and
  // up on, and row 1 has both on. A single row has both off.
  LONG count = list_->ItemCount();
  enabled_->Enable();
  if (size_t(index) < dialog_.Plugins().size())
    enabled_->SetChecked(dialog_.Plugins()[index]->Enabled() != 0);
  if (index == 0) {
    up_->Disable();
    SetEnabled(down_, count > 1);
  } else if (index == count - 1) {
    down_->Disable();
    SetEnabled(up_, count > 1);
  } else {
    up_->Enable();
    down_->Enable();
  }
  delete_->Enable();
}

void PluginsPage::Move(LONG from, LONG to) {
  PluginList& plugins = dialog_.Plugins();
  // The record is moved out before erase, so erasing does not free it, and its name is read before
  // it is moved on. Moving from 2 to 1 in [A,B,C] gives [A,C,B].
  auto record = std::move(plugins[from]);
  plugins.erase(plugins.begin() + from);
  std::string name = record->Description(DescriptionField::ProductName).value_or("");
  plugins.insert(plugins.begin() + to, std::move(record));
  // The list box rows are changed without running ShowSelection; the callers set the buttons
  // themselves.
  filling_ = true;
  list_->DeleteItem(from);
  list_->InsertItem(to, name);
  list_->Select(to);
  filling_ = false;
}

void PluginsPage::OnUp(MessageRecord&) {
  LONG index = list_->SelectedIndex();
  if (list_->ItemCount() < 2 || index <= 0) return;
  Move(index, index - 1);
  // The record is now at row 0. Down is on because, with two or more rows, it is no longer last.
  if (index == 1) up_->Disable();
  down_->Enable();
}

void PluginsPage::OnDown(MessageRecord&) {
  LONG index = list_->SelectedIndex();
  LONG count = list_->ItemCount();
  if (count < 2 || index < 0 || index == count - 1) return;
  Move(index, index + 1);
  up_->Enable();
  // The record moved from row count-2 is now last.
  if (index == count - 2) down_->Disable();
}

void PluginsPage::OnDelete(MessageRecord&) {
  LONG index = list_->SelectedIndex();
  PluginList& plugins = dialog_.Plugins();
  if (list_->ItemCount() == 0 || index < 0 || size_t(index) >= plugins.size()) return;
  // The dialog must not keep pointing at a freed record.
  if (dialog_.SelectedPlugin() == plugins[index].get()) dialog_.SetSelectedPlugin(nullptr);
  // The selected plug-in is cleared before erase frees the record.
  plugins.erase(plugins.begin() + index);
  filling_ = true;
  list_->DeleteItem(index);
  filling_ = false;
  LONG count = list_->ItemCount();
  if (count == 0) {
    DisableRecordControls();
    return;
  }
  // The selection keeps its row, or falls back to the new last row: deleting row 2 of 3 selects
  // row 1. This select is outside filling_.
  list_->Select(index < count ? index : count - 1);
}

void PluginsPage::OnEnabled(MessageRecord&) {
  LONG index = list_->SelectedIndex();
  PluginList& plugins = dialog_.Plugins();
  // The change goes into the record at once; it does not wait for Apply.
  if (index >= 0 && size_t(index) < plugins.size()) plugins[index]->SetEnabled(enabled_->Checked());
}

// The scan's list replaces the working list as a whole.
void PluginsPage::OnScan(MessageRecord&) {
  PluginList scanned;
  scanned.reserve(10);
  // The scan window fills scanned.
  ScanWindow window(this, Attr().module, scanned, dialog_.Context());
  // Anything but DID_OK leaves the working list as it was.
  if (dialog_.Application().ExecDialog(window) != DID_OK) return;
  // Cleared before the assignment below frees the old records.
  dialog_.SetSelectedPlugin(nullptr);
  dialog_.Plugins() = std::move(scanned);
  FillList();
}

}  // namespace quorvex
