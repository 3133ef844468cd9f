// Reading accelerator tables (RT_ACCELTABLE resources, laid out in bytes/pm_resources.h): a
// header and exactly as many entries as it counts. Each entry is AF_CHAR or AF_VIRTUALKEY, not
// both, with any of AF_SHIFT, AF_CONTROL and AF_ALT and no other bit; its key is not 0.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/bytes/read_result.h"
#include "platform/os2/pmwin.h"

namespace pm {

struct AccelEntry {
  USHORT options = 0;
  USHORT key = 0;
  USHORT command = 0;
};

// The entries in table order, or the part that makes the bytes no accelerator table.
byteio::ReadResult<std::vector<AccelEntry>> ReadAccelTable(const unsigned char* bytes, size_t size);

}  // namespace pm
