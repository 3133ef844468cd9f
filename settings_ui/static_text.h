// A static text.
#pragma once

#include "settings_ui/text_control.h"

namespace quorvex {

class StaticText : public TextControl {
 public:
  using TextControl::TextControl;
};

}  // namespace quorvex
