// Reading dialog templates (RT_DIALOG resources, the layout tools/rescomp writes): a header, the
// items (the dialog first, then its controls in order), and their texts, class names,
// presentation parameters and control data, every offset checked against the size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes/read_result.h"
#include "platform/os2/pmwin.h"

namespace pm {

struct TemplateItem {
  ULONG classNumber = 0;  // 0: className names a registered class
  std::string className;
  std::string text;
  ULONG style = 0;
  SHORT x = 0;
  SHORT y = 0;
  SHORT cx = 0;
  SHORT cy = 0;
  USHORT id = 0;
  std::vector<unsigned char> presParams;  // a PRESPARAMS block, or empty
  ULONG frameFlags = 0;                   // from the frame control data
  USHORT children = 0;
};

// The items in template order, or the table that makes the bytes no dialog template.
byteio::ReadResult<std::vector<TemplateItem>> ReadDialogTemplate(const unsigned char* bytes,
                                                                 size_t size);

}  // namespace pm
