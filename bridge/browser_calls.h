// The NPP_* functions the library hands to the browser.
#pragma once

#include "npapi/npapi.h"

namespace quorvex {

void FillPluginFunctions(NPPluginFuncs& functions);

}  // namespace quorvex
