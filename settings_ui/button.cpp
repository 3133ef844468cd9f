/*
 * Sends a button's BN_CLICKED to its parent's handler for the child key of the button's id, or to
 * default processing when there is no parent.
 */
#include "settings_ui/button.h"

namespace quorvex {

const HandlerTable& Button::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(NotificationKey(BN_CLICKED), &Button::OnClicked),
  };
  static const HandlerTable table{&Control::ClassHandlers(), entries};
  return table;
}

void Button::OnClicked(MessageRecord& message) {
  if (Parent() != nullptr) {
    Parent()->Dispatch(ChildKey(Attr().id), message);
  } else {
    DefaultProcessing(message);
  }
}

}  // namespace quorvex
