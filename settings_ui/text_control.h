// What the text controls share: their text, its length, and a limit on it, which the control
// itself keeps unless a derived class tells its control.
#pragma once

#include <string>

#include "settings_ui/control.h"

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

}  // namespace quorvex
