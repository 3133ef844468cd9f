// Reading menu templates (RT_MENU resources, the layout tools/rescomp writes): a header, then
// the items, each with its text; a submenu's template follows its item and is flattened into
// its parent (popups here have one level).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes/read_result.h"
#include "platform/os2/pmwin.h"

namespace pm {

struct MenuItem {
  USHORT style = 0;
  USHORT attribute = 0;
  USHORT id = 0;
  std::string text;
};

// The items in template order, submenus' items after their own, or the part that makes the
// bytes no menu template (every read is checked against the size; submenus nest at most 8 deep).
byteio::ReadResult<std::vector<MenuItem>> ReadMenuTemplate(const unsigned char* bytes, size_t size);

}  // namespace pm
