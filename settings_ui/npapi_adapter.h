// The layer's NPAPI adapter: NPP entries that keep a PluginApplication as the instance's
// private data, made by a factory the module sets, and the three exports (ordinals 5, 6 and 7)
// that hand them out. The library's own entry points do not use them.
#pragma once

#include "bridge/settings_instance.h"
#include "npapi/npapi.h"

namespace quorvex {

// The factory NPP_New makes applications with; set by the module's initialisation, null for
// none.
void SetApplicationFactory(SettingsFactory* factory);

// Fills the table (at least the size of NPPluginFuncs, else error 3) with version 9.
NPError AdapterGetEntryPoints(NPPluginFuncs* functions);
// Accepts the browser's table: a major version above 0 gives error 8, a table smaller than
// NPNetscapeFuncs error 3.
NPError AdapterInitialize(NPNetscapeFuncs* functions);
NPError AdapterShutdown();

}  // namespace quorvex
