// The entry points of a sample plug-in, by their C names: its OS/2 form exports them through its
// export table, its Win32 form through plugin_exports.def.
#pragma once

#include "npapi/npapi.h"

extern "C" {
NPError NP_GetEntryPoints(NPPluginFuncs* functions);
NPError NP_Initialize(NPNetscapeFuncs* functions);
NPError NP_Shutdown();
}
