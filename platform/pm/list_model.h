// The items of a list box or of a combo box's list, and the LM_* messages on them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pm/window_table.h"

namespace pm {

struct ListItem {
  std::string text;
  ULONG handle = 0;
};

struct ListModel : WindowExtension {
  std::vector<ListItem> items;
  LONG selection = LIT_NONE;
  LONG top = 0;
};

// Answers an LM_* message; none for other messages. A change of the selection calls selected.
std::optional<MRESULT> ListMessage(ListModel& list, ULONG msg, MPARAM mp1, MPARAM mp2,
                                   const std::function<void()>& selected);

}  // namespace pm
