// The modal dialog "Edit" of the Info page: a plug-in's MIME types, each with its type, the name
// a browser shows for its files and its extensions, from the record's three parallel lists.
#pragma once

#include <array>

#include "registry/plugin_record.h"
#include "settings_ui/button.h"
#include "settings_ui/combo_box.h"
#include "settings_ui/dialog.h"
#include "settings_ui/entry_field.h"

namespace quorvex {

class MimeTypeEditor : public Dialog {
 public:
  // record: a clone the caller owns. It is changed only by "~Ok", which puts the edited lists
  // into it and joins them into its MIMEType, FileOpenName and FileExtents texts.
  MimeTypeEditor(WindowObject* parent, HMODULE module, PluginRecord& record);

  void SetUp() override;

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnSelect(MessageRecord& message);
  void OnTypeChange(MessageRecord& message);
  void OnTextChange(MessageRecord& message);
  void OnDelete(MessageRecord& message);
  void OnAdd(MessageRecord& message);
  void OnUp(MessageRecord& message);
  void OnDown(MessageRecord& message);
  void OnOk(MessageRecord& message);

 private:
  // Type, name or extensions of every entry: the field, the list, the message when it is empty.
  struct Column {
    EntryField* field;
    TextList list;
    const char* invalid;
  };
  enum { kType, kName, kExtents };

  // Stores the three fields into entry Current; false, with a message, at the first empty one.
  bool Commit();
  // The fields and buttons for the entry Current, or all of them disabled when there is none.
  void ShowCurrent();
  void SetMoveButtons();
  void DisableEntry();
  // Moves entry Current to the index and selects it there.
  void MoveCurrent(LONG index);
  void Invalid(const char* text);
  LONG Count() const { return LONG(columns_[kType].list.size()); }

  PluginRecord& record_;
  std::array<Column, 3> columns_;
  ComboBox* select_;
  Button* delete_;
  Button* up_;
  Button* down_;
  bool filling_ = false;  // the editor itself changes the Select list: its notices are not choices
  LONG current_ = -1;
};

}  // namespace quorvex
