// The library's standard entry points, each with the library it works on.
#pragma once

#include "npapi/npapi.h"

namespace quorvex {

struct Library;

NPError NP_GetEntryPoints(Library& library, NPPluginFuncs* pluginFuncs) noexcept;
NPError NP_Initialize(Library& library, NPNetscapeFuncs* browserFuncs) noexcept;
NPError NP_Shutdown(Library& library) noexcept;

}  // namespace quorvex
