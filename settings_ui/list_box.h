// A list box.
#pragma once

#include "settings_ui/list_control.h"

namespace quorvex {

class ListBox : public ListControl {
 public:
  using ListControl::ListControl;
};

}  // namespace quorvex
