// What list boxes and combo boxes share: items by index, the selection (-1: none).
#pragma once

#include <string>

#include "settings_ui/control.h"

namespace quorvex {

class ListControl : public Control {
 public:
  using Control::Control;

  LONG ItemCount() const;
  // The index the item got, or a negative LIT_* value.
  LONG AddItem(const std::string& text);
  LONG InsertItem(LONG index, const std::string& text);
  void DeleteItem(LONG index);
  void DeleteAll();
  LONG SelectedIndex() const;
  void Select(LONG index);
};

}  // namespace quorvex
