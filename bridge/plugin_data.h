// NP_GetPluginData: the MIME types, extensions and open names the library serves, its own
// first, then those of every enabled registered plug-in.
#pragma once

#include "npapi/npapi.h"

namespace quorvex {

struct Library;

NPError NP_GetPluginData(Library& library, NPPluginData* data) noexcept;

}  // namespace quorvex
