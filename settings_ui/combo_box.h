// A combo box; its list answers like a list box.
#pragma once

#include "list_control.h"

namespace quorvex {

class ComboBox : public ListControl {
 public:
  using ListControl::ListControl;
};

}  // namespace quorvex
