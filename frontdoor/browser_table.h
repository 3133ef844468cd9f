// The engine's browser functions as QUORVEX.DLL expects them: the older table, each entry
// handing the call on to the engine with the engine's own instance in place of Quorvex's.
#pragma once

#include "frontdoor/engine_npapi.h"
#include "npapi/npapi.h"

namespace frontdoor {

// The engine's table as far as its size says it reaches; the fields beyond stay null.
engine::NPNetscapeFuncs CopyEngineTable(const engine::NPNetscapeFuncs& given);

// The older table for QUORVEX.DLL; an entry the engine lacks is left out (null).
NPNetscapeFuncs TableForQuorvex(const engine::NPNetscapeFuncs& engine);

}  // namespace frontdoor
