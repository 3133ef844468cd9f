// The platform's own libraries as the OS/2 system modules they stand for.
#pragma once

#include "platform/posix/modules_table.h"

namespace os2host {

// Enters the system modules into the table as loaded for good: DOSCALLS is this library, and
// PMWIN, PMGPI, PMSHAPI and HELPMGR are the presentation manager's library beside it. On OS/2
// they are loaded in every process, so the loader finds them by name without a search and
// without loading anything.
void RegisterSystemModules(ModuleTable& table);

}  // namespace os2host
