// NP_GetPluginData: the MIME types, extensions and open names the library serves, its own
// first, then those of every enabled registered plug-in.
#pragma once

#include "npapi/npapi.h"

namespace quorvex {

NPError NP_GetPluginData(NPPluginData* data);

}  // namespace quorvex
