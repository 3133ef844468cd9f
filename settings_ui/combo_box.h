// A combo box; its list answers like a list box, its entry field keeps a text limit.
#pragma once

#include "settings_ui/list_control.h"

namespace quorvex {

class ComboBox : public ListControl {
 public:
  using ListControl::ListControl;

  void SetTextLimit(ULONG limit) {
    WinSendMsg(Handle(), EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
  }
};

}  // namespace quorvex
