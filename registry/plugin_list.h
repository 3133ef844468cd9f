// The registered plug-ins, in priority order: the first record that serves a type wins.
#pragma once

#include <memory>
#include <vector>

#include "registry/plugin_record.h"

namespace quorvex {

// Owns its records; a record keeps its address while the list is reordered, so a selection
// held by the settings pages survives edits of the list.
using PluginList = std::vector<std::unique_ptr<PluginRecord>>;

}  // namespace quorvex
