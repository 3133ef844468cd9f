// The calls of today a plug-in in the host makes that the host answers by itself: identifiers,
// the plug-in's own objects and variants, the start-up variables and drawing requests. The page's
// objects do not reach the host: it offers no window or element object and evaluates nothing.
#pragma once

#include "npapi/npapi.h"

namespace qvhost {

NPNetscapeFuncsLater HostScriptingFunctions();

}  // namespace qvhost
