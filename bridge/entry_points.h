#pragma once

#include "npapi/npapi.h"

namespace quorvex {

NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs);
NPError NP_Initialize(NPNetscapeFuncs* browserFuncs);
NPError NP_Shutdown();

}  // namespace quorvex
