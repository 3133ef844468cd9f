// An entry field: its control keeps the text limit; it answers the editing commands.
#pragma once

#include "settings_ui/text_control.h"

namespace quorvex {

class EntryField : public TextControl {
 public:
  using TextControl::TextControl;

  void SetTextLimit(ULONG limit) override;
  void Cut();
  void Copy();
  void Paste();
  void Clear();
};

}  // namespace quorvex
