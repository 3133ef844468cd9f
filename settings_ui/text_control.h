// What the text controls share: their text, its length, and a limit on it. StaticText keeps the
// limit itself; the entry field and the multi-line edit tell their control, and answer the
// editing commands.
#pragma once

#include <string>

#include "control.h"

namespace quorvex {

class TextControl : public Control {
 public:
  using Control::Control;

  std::string Text() const;
  void SetText(const std::string& text);
  LONG TextLength() const;
  virtual void SetTextLimit(ULONG limit) { limit_ = limit; }

 protected:
  ULONG limit_ = 0;  // 0: none
};

class StaticText : public TextControl {
 public:
  using TextControl::TextControl;
};

class EntryField : public TextControl {
 public:
  using TextControl::TextControl;

  void SetTextLimit(ULONG limit) override;
  void Cut();
  void Copy();
  void Paste();
  void Clear();
};

class MultiLineEdit : public TextControl {
 public:
  using TextControl::TextControl;

  void SetTextLimit(ULONG limit) override;
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void Undo();
};

}  // namespace quorvex
