#include "settings_ui/mime_type_editor.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "settings_ui/resources/mime_type_editor_ids.h"

namespace quorvex {
namespace {

constexpr ULONG kTextLimit = 200;

// Marks the editor's own changes of the Select list for as long as it lives.
class Filling {
 public:
  explicit Filling(bool& flag) : flag_(flag), old_(std::exchange(flag, true)) {}
  ~Filling() { flag_ = old_; }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// The text without the characters; whether any was there.
bool Remove(std::string& text, std::string_view characters) {
  auto end = std::remove_if(text.begin(), text.end(),
                            [&](char c) { return characters.find(c) != std::string_view::npos; });
  bool removed = end != text.end();
  text.erase(end, text.end());
  return removed;
}

// Puts the text in place of the item's, leaving the selection as it is.
void ReplaceItem(ComboBox& list, LONG index, const std::string& text) {
  WinSendMsg(list.Handle(), LM_SETITEMTEXT, MPFROMSHORT(index),
             MPFROMP(const_cast<char*>(text.c_str())));
}

}  // namespace

MimeTypeEditor::MimeTypeEditor(WindowObject* parent, HMODULE module, PluginRecord& record)
    : Dialog(parent, module, ID_MIME_EDITOR, true), record_(record) {
  using Field = EntryField;
  columns_ = {{
      {Adopt(std::make_unique<Field>(this, Attributes{0, ID_MIME_TYPE})), {}, "Type not valid!"},
      {Adopt(std::make_unique<Field>(this, Attributes{0, ID_MIME_NAME})), {}, "Name not valid!"},
      {Adopt(std::make_unique<Field>(this, Attributes{0, ID_MIME_EXTENTS})),
       {},
       "Extents not valid!"},
  }};
  select_ = Adopt(std::make_unique<ComboBox>(this, Attributes{0, ID_MIME_SELECT}));
  delete_ = Adopt(std::make_unique<Button>(this, Attributes{0, ID_MIME_DELETE}));
  up_ = Adopt(std::make_unique<Button>(this, Attributes{0, ID_MIME_UP}));
  down_ = Adopt(std::make_unique<Button>(this, Attributes{0, ID_MIME_DOWN}));
}

const HandlerTable& MimeTypeEditor::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(ChildKey(ID_MIME_SELECT), &MimeTypeEditor::OnSelect),
      On(ChildKey(ID_MIME_TYPE), &MimeTypeEditor::OnTypeChange),
      On(ChildKey(ID_MIME_NAME), &MimeTypeEditor::OnTextChange),
      On(ChildKey(ID_MIME_EXTENTS), &MimeTypeEditor::OnTextChange),
      On(ChildKey(ID_MIME_DELETE), &MimeTypeEditor::OnDelete),
      On(ChildKey(ID_MIME_ADD), &MimeTypeEditor::OnAdd),
      On(ChildKey(ID_MIME_UP), &MimeTypeEditor::OnUp),
      On(ChildKey(ID_MIME_DOWN), &MimeTypeEditor::OnDown),
      On(ChildKey(DID_OK), &MimeTypeEditor::OnOk),
  };
  static const HandlerTable table{&Dialog::ClassHandlers(), entries};
  return table;
}

void MimeTypeEditor::SetUp() {
  for (Control* control : std::initializer_list<Control*>{select_, delete_, up_, down_})
    control->Attach();
  select_->SetTextLimit(kTextLimit);
  for (Column& column : columns_) {
    column.field->Attach();
    column.field->SetTextLimit(kTextLimit);
  }
  columns_[kType].list = record_.MIMETypeList().value_or(TextList{});
  columns_[kName].list = record_.FileOpenNameList().value_or(TextList{});
  columns_[kExtents].list = record_.FileExtentsList().value_or(TextList{});
  // A record whose texts list fewer names or extensions than types gets empty ones, so that
  // every type has its entry in each list.
  for (Column& column : columns_)
    if (column.list.size() < columns_[kType].list.size())
      column.list.resize(columns_[kType].list.size());

  if (Count() == 0) {
    DisableEntry();
    return;
  }
  {
    Filling filling(filling_);
    for (const std::string& type : columns_[kType].list) select_->AddItem(type);
  }
  select_->Select(0);
}

void MimeTypeEditor::Invalid(const char* text) {
  WinMessageBox(HWND_DESKTOP, Handle(), text, "Edit", 0, MB_OK | MB_MOVEABLE);
}

bool MimeTypeEditor::Commit() {
  if (current_ == -1) return true;
  for (Column& column : columns_) {
    std::string text = column.field->Text();
    if (text.empty()) {
      Invalid(column.invalid);
      Filling filling(filling_);
      select_->Select(current_);
      return false;
    }
    column.list[size_t(current_)] = std::move(text);
  }
  return true;
}

void MimeTypeEditor::DisableEntry() {
  delete_->Disable();
  up_->Disable();
  down_->Disable();
  // No entry is shown: a deleted entry's texts must not stay behind in the greyed fields.
  for (Column& column : columns_) {
    column.field->SetText("");
    column.field->Disable();
  }
}

void MimeTypeEditor::SetMoveButtons() {
  if (current_ == 0) {
    up_->Disable();
    if (Count() > 1) {
      down_->Enable();
    } else {
      down_->Disable();
    }
  } else if (current_ == Count() - 1) {
    down_->Disable();
    up_->Enable();
  } else {
    up_->Enable();
    down_->Enable();
  }
}

void MimeTypeEditor::ShowCurrent() {
  if (current_ == -1) {
    DisableEntry();
    return;
  }
  for (Column& column : columns_) {
    column.field->Enable();
    column.field->SetText(column.list[size_t(current_)]);
  }
  SetMoveButtons();
  delete_->Enable();
}

// A choice in the Select list: the entry shown so far is stored first, and stays when it cannot.
// The controls pass on all their notifications; the editor follows a change of text only.
void MimeTypeEditor::OnSelect(MessageRecord& message) {
  if (SHORT2FROMMP(message.mp1) != CBN_EFCHANGE || filling_ || !Commit()) return;
  current_ = select_->SelectedIndex();
  ShowCurrent();
}

// A type holds neither blanks nor "|": they go as they are typed, and the Select list follows.
void MimeTypeEditor::OnTypeChange(MessageRecord& message) {
  if (SHORT2FROMMP(message.mp1) != EN_CHANGE) return;
  EntryField& field = *columns_[kType].field;
  std::string text = field.Text();
  if (Remove(text, " |")) field.SetText(text);
  if (current_ == -1) return;
  Filling filling(filling_);
  ReplaceItem(*select_, current_, text);
  select_->Select(current_);
}

// Names and extensions may hold blanks but not the list separator "|".
void MimeTypeEditor::OnTextChange(MessageRecord& message) {
  if (SHORT2FROMMP(message.mp1) != EN_CHANGE) return;
  auto* field = static_cast<EntryField*>(ChildWithId(SHORT1FROMMP(message.mp1)));
  std::string text = field->Text();
  if (Remove(text, "|")) field->SetText(text);
}

void MimeTypeEditor::OnDelete(MessageRecord&) {
  if (select_->ItemCount() == 0 || current_ == -1) return;
  LONG deleted = current_;
  for (Column& column : columns_) column.list.erase(column.list.begin() + deleted);
  {
    Filling filling(filling_);
    select_->DeleteItem(deleted);
  }
  current_ = -1;  // the entry is gone: the next choice stores nothing
  LONG count = select_->ItemCount();
  if (deleted < count) {
    select_->Select(deleted);
  } else if (count > 0) {
    select_->Select(count - 1);
  } else {
    DisableEntry();
  }
}

// With an entry shown: its edits are stored and a copy of it is put before it and selected.
// Without one: a new entry with the default texts is added after the last.
void MimeTypeEditor::OnAdd(MessageRecord&) {
  if (current_ == -1) {
    const char* defaults[] = {"unknown/unknown", "No name", "NoExt"};
    LONG end = Count();  // names or extensions beyond the last type stay behind the new entry
    for (size_t i = 0; i < columns_.size(); ++i)
      columns_[i].list.insert(columns_[i].list.begin() + end, defaults[i]);
    {
      Filling filling(filling_);
      select_->AddItem(defaults[kType]);
    }
    select_->Select(select_->ItemCount() - 1);
    return;
  }
  for (Column& column : columns_) {
    if (column.field->Text().empty()) {
      Invalid(column.invalid);
      return;
    }
  }
  for (Column& column : columns_) {
    std::string text = column.field->Text();
    column.list[size_t(current_)] = text;
    column.list.insert(column.list.begin() + current_, std::move(text));
  }
  Filling filling(filling_);
  select_->InsertItem(current_, columns_[kType].list[size_t(current_)]);
  select_->Select(current_);
  // The entry that was last is last no more: the move buttons follow the new position.
  SetMoveButtons();
}

void MimeTypeEditor::MoveCurrent(LONG index) {
  for (Column& column : columns_) {
    std::string moved = std::move(column.list[size_t(current_)]);
    column.list.erase(column.list.begin() + current_);
    column.list.insert(column.list.begin() + index, std::move(moved));
  }
  Filling filling(filling_);
  select_->DeleteItem(current_);
  select_->InsertItem(index, columns_[kType].list[size_t(index)]);
  select_->Select(index);
}

void MimeTypeEditor::OnUp(MessageRecord&) {
  if (Count() < 2 || current_ == -1 || current_ == 0 || !Commit()) return;
  MoveCurrent(current_ - 1);
  if (current_ == 1) up_->Disable();
  down_->Enable();
  --current_;
}

void MimeTypeEditor::OnDown(MessageRecord&) {
  if (Count() < 2 || current_ == -1 || current_ == Count() - 1 || !Commit()) return;
  MoveCurrent(current_ + 1);
  up_->Enable();
  if (current_ == Count() - 2) down_->Disable();
  ++current_;
}

void MimeTypeEditor::OnOk(MessageRecord&) {
  if (!Commit()) return;
  // A record without a MIME type is no longer valid: it could never be served or edited again.
  if (Count() == 0) {
    Invalid("A plug-in needs at least one MIME type!");
    return;
  }
  record_.SetMIMETypeList(std::move(columns_[kType].list));
  record_.SetFileOpenNameList(std::move(columns_[kName].list));
  record_.SetFileExtentsList(std::move(columns_[kExtents].list));
  record_.JoinMIMETypes();
  record_.JoinFileOpenNames();
  record_.JoinFileExtents();
  End(DID_OK);
}

}  // namespace quorvex
