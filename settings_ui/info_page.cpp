/*
 * Shows the plug-in record selected in the settings dialog: its version and description fields,
 * its module path relative to the program's own directory, and a combo box of MIME types whose
 * selection shows the matching open name and extents. The controls are attached from the page
 * template on the first entry and refilled on every entry. The Edit button runs the MIME type
 * editor on a clone of the record.
 */
#include "settings_ui/info_page.h"

#include <algorithm>
#include <string_view>

#include "registry/os2_path.h"
#include "settings_ui/control_state.h"
#include "settings_ui/mime_type_editor.h"
#include "settings_ui/plugin_application.h"
#include "settings_ui/resources/settings_dialog_ids.h"
#include "settings_ui/settings_dialog.h"

namespace quorvex {
namespace {

constexpr ULONG kFieldLimit = 200;
constexpr size_t kModulePathLimit = 260;

// The description fields in the order the page shows them, after the version.
constexpr std::pair<ULONG, DescriptionField> kDescriptionFields[] = {
    {ID_INFO_DESCRIPTION, DescriptionField::FileDescription},
    {ID_INFO_NAME, DescriptionField::ProductName},
    {ID_INFO_COMPANY, DescriptionField::CompanyName},
    {ID_INFO_FILE_VERSION, DescriptionField::FileVersion},
    {ID_INFO_INTERNAL_NAME, DescriptionField::InternalName},
    {ID_INFO_COPYRIGHT, DescriptionField::LegalCopyright},
    {ID_INFO_FILENAME, DescriptionField::OriginalFilename},
};

// Gives an empty string for a missing list or an index outside it, so a list shorter than the MIME
// types shows blanks.
const std::string& Entry(const std::optional<TextList>& list, LONG index) {
  static const std::string none;
  return list && index >= 0 && size_t(index) < list->size() ? (*list)[index] : none;
}

}  // namespace

std::string ShownModulePath(const std::string& modulePath, const std::string& quorvexPath) {
  // The program's path is cut to kModulePathLimit characters before its directory is taken.
  std::string own = quorvexPath.substr(0, kModulePathLimit);
  std::optional<std::string> directory = DirectoryOf(own);
  if (!directory) return modulePath;
  // Example: directory C:\NS (length 5) and C:\NS\PLUGINS\X.DLL, whose character 5 is a separator,
  // show PLUGINS\X.DLL; a path only one character longer than the directory is left whole.
  size_t length = directory->size();
  // Only a path inside the directory is shortened: "C:\NS2\X.DLL" does not lie in "C:\NS".
  if (modulePath.size() > length + 1 && IsPathSeparator(modulePath[length]) &&
      EqualIgnoringCase(std::string_view(modulePath).substr(0, length), *directory))
    return modulePath.substr(length + 1);
  return modulePath;
}

InfoPage::InfoPage(SettingsDialog& dialog, WindowObject* notebook, HMODULE module)
    : NotebookPage(notebook, module, ID_INFO_PAGE, IDS_INFO_TAB), dialog_(dialog) {}

// Fields are indexed by id minus ID_INFO_VERSION, so the ids up to ID_INFO_FILE must be
// consecutive; the slot of ID_INFO_TYPES is never filled.
StaticText* InfoPage::Field(ULONG id) const {
  return fields_[id - ID_INFO_VERSION];
}

void InfoPage::AttachControls() {
  // Every id in the range except the types id becomes a static text; each wrapper is handed to
  // Adopt and the pointer it returns is kept.
  for (ULONG id = ID_INFO_VERSION; id <= ID_INFO_FILE; ++id) {
    if (id == ID_INFO_TYPES) {
      auto types = std::make_unique<ComboBox>(this, Attributes{0, id});
      types->Attach();
      types->SetTextLimit(kFieldLimit);
      types_ = Adopt(std::move(types));
      continue;
    }
    auto field = std::make_unique<StaticText>(this, Attributes{0, id});
    field->Attach();
    field->SetTextLimit(kFieldLimit);
    fields_[id - ID_INFO_VERSION] = Adopt(std::move(field));
  }
  auto edit = std::make_unique<Button>(this, Attributes{0, ID_INFO_EDIT});
  edit->Attach();
  edit_ = Adopt(std::move(edit));
}

// Shown afresh on every entry: the Plug-ins page may have chosen another record.
bool InfoPage::CanEnter() {
  if (!Entered()) AttachControls();
  PluginRecord* record = dialog_.SelectedPlugin();
  // Without a selected record the page is blanked and its types list and Edit button disabled, yet
  // entering still succeeds.
  if (record == nullptr) {
    types_->Disable();
    edit_->Disable();
    types_->DeleteAll();
    for (StaticText* field : fields_) {
      if (field != nullptr) field->SetText("");
    }
    return true;
  }
  types_->Enable();
  edit_->Enable();
  Field(ID_INFO_VERSION)->Enable();
  Field(ID_INFO_VERSION)
      ->SetText(record->Description(DescriptionField::ProductVersion).value_or(""));
  // The type list is split on demand; when it exists, the open names and extents are split too, so
  // ShowType can index them alongside it.
  if (!record->MIMETypeList()) record->SplitMIMETypes(true);
  if (record->MIMETypeList()) {
    record->SplitFileOpenNames(false);
    record->SplitFileExtents(false);
    Field(ID_INFO_TYPE_NAME)->Enable();
    Field(ID_INFO_TYPE_EXTENTS)->Enable();
    FillTypes(*record);
  } else {
    ShowNoTypes();
  }
  for (const auto& [id, description] : kDescriptionFields) {
    Field(id)->Enable();
    Field(id)->SetText(record->Description(description).value_or(""));
  }
  Field(ID_INFO_FILE)->Enable();
  Field(ID_INFO_FILE)
      ->SetText(record->ModulePath()
                    ? ShownModulePath(*record->ModulePath(), dialog_.Context().modulePath)
                    : "");
  return true;
}

void InfoPage::FillTypes(PluginRecord& record) {
  types_->DeleteAll();
  for (const std::string& type : *record.MIMETypeList()) types_->AddItem(type);
  types_->Select(0);
  ShowType(0);
}

void InfoPage::ShowNoTypes() {
  types_->Disable();
  edit_->Disable();
  types_->DeleteAll();
  Field(ID_INFO_TYPE_NAME)->SetText("");
  Field(ID_INFO_TYPE_EXTENTS)->SetText("");
}

void InfoPage::ShowType(LONG index) {
  PluginRecord* record = dialog_.SelectedPlugin();
  // A negative index, as for no selection, leaves the name and extents fields as they were.
  if (record == nullptr || index < 0) return;
  Field(ID_INFO_TYPE_NAME)->SetText(Entry(record->FileOpenNameList(), index));
  Field(ID_INFO_TYPE_EXTENTS)->SetText(Entry(record->FileExtentsList(), index));
}

// A wider page shows more of each value: the fields and the group holding the MIME types grow
// with it, "~Edit..." keeps its place at the group's right.
void InfoPage::Widened(LONG change) {
  // Example: change 40 moves Edit from x 300 to 340 and widens a 250-wide field to 290; change
  // -300 on that field gives width 1. A child with class name "#5" and SS_GROUPBOX in its low
  // style bits counts as a group.
  for (HWND child = WinQueryWindow(Handle(), QW_TOP); child != NULLHANDLE;
       child = WinQueryWindow(child, QW_NEXT)) {
    ULONG id = WinQueryWindowUShort(child, QWS_ID);
    char kind[8] = "";
    WinQueryClassName(child, sizeof kind, kind);
    bool group = std::string_view(kind) == "#5" &&
                 (WinQueryWindowULong(child, QWL_STYLE) & 0x000F) == SS_GROUPBOX;
    SWP place{};
    if (!WinQueryWindowPos(child, &place)) continue;
    if (id == ID_INFO_EDIT) {
      WinSetWindowPos(child, NULLHANDLE, place.x + change, place.y, 0, 0, SWP_MOVE);
    } else if (group || (id >= ID_INFO_VERSION && id <= ID_INFO_FILE)) {
      WinSetWindowPos(child, NULLHANDLE, 0, 0, std::max(LONG(1), place.cx + change), place.cy,
                      SWP_SIZE);
    }
  }
}

const HandlerTable& InfoPage::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(ChildKey(ID_INFO_TYPES), &InfoPage::OnTypes),
      On(ChildKey(ID_INFO_EDIT), &InfoPage::OnEdit),
  };
  static const HandlerTable table{&NotebookPage::ClassHandlers(), entries};
  return table;
}

void InfoPage::OnTypes(MessageRecord& message) {
  // Only list selection and entry-field change notifications update the shown type, and nothing
  // happens before the controls exist.
  USHORT code = SHORT2FROMMP(message.mp1);
  if (types_ == nullptr) return;
  if (code == CBN_LBSELECT || code == CBN_EFCHANGE) ShowType(types_->SelectedIndex());
}

// The editor works on a clone; only its "~Ok" moves the MIME fields into the record.
void InfoPage::OnEdit(MessageRecord&) {
  PluginRecord* record = dialog_.SelectedPlugin();
  if (record == nullptr) return;
  std::unique_ptr<PluginRecord> clone = record->Clone();
  MimeTypeEditor editor(this, Attr().module, *clone);
  if (dialog_.Application().ExecDialog(editor) != DID_OK) return;
  // The three description strings and the three split lists are copied back, then the page is
  // refilled or blanked by the new type list.
  for (DescriptionField field :
       {DescriptionField::MIMEType, DescriptionField::FileOpenName, DescriptionField::FileExtents})
    record->SetDescription(field, clone->Description(field));
  record->SetMIMETypeList(clone->MIMETypeList());
  record->SetFileOpenNameList(clone->FileOpenNameList());
  record->SetFileExtentsList(clone->FileExtentsList());
  if (record->MIMETypeList()) {
    FillTypes(*record);
  } else {
    ShowNoTypes();
  }
}

}  // namespace quorvex
