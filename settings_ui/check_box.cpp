/*
 * Reads and sets a check box's state with BM_QUERYCHECK and BM_SETCHECK; only state 1 reads as
 * checked.
 */
#include "settings_ui/check_box.h"

namespace quorvex {

bool CheckBox::Checked() const {
  return SHORT1FROMMR(WinSendMsg(Handle(), BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
}

void CheckBox::SetChecked(bool checked) {
  WinSendMsg(Handle(), BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0), MPVOID);
}

}  // namespace quorvex
