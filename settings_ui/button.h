// A push button; its click reaches the parent object as key 0x8000 + its id.
#pragma once

#include "settings_ui/control.h"

namespace quorvex {

class Button : public Control {
 public:
  using Control::Control;

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void OnClicked(MessageRecord& message);
};

}  // namespace quorvex
