// A list box.
#pragma once

#include "list_control.h"

namespace quorvex {

class ListBox : public ListControl {
 public:
  using ListControl::ListControl;
};

}  // namespace quorvex
