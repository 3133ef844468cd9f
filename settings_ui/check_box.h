// A check box with its check state.
#pragma once

#include "settings_ui/control.h"

namespace quorvex {

class CheckBox : public Control {
 public:
  using Control::Control;

  bool Checked() const;
  void SetChecked(bool checked);
};

}  // namespace quorvex
