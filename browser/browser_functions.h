// The browser's own function table, as it hands it to every plug-in library.
#pragma once

#include "npapi/npapi.h"

namespace minibrowser {

// The user agent text the browser reports.
inline constexpr const char* kUserAgent = "Mozilla/4.61 [en] (OS/2; U) Minibrowser/1.0";

// The 4.x entries, then those of today (script_runtime.h), at the full size.
NPNetscapeFuncsFull BrowserFunctionTable();

}  // namespace minibrowser
