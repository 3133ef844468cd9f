// A multi-line edit: its control keeps the text limit; it answers the editing commands.
#pragma once

#include "settings_ui/text_control.h"

namespace quorvex {

class MultiLineEdit : public TextControl {
 public:
  using TextControl::TextControl;

  void SetTextLimit(ULONG limit) override;
  // Adds text after the last character.
  void Append(const std::string& text);
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void Undo();
};

}  // namespace quorvex
