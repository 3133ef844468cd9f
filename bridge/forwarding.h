// ForwardingTable: the browser function table every hosted plug-in receives. Each entry passes
// the call on to the browser's own function, or answers by itself where the browser has none.
#pragma once

#include "npapi/npapi.h"

namespace quorvex {

void FillForwardingTable(NPNetscapeFuncs& table);
void ClearForwardingTable(NPNetscapeFuncs& table);

}  // namespace quorvex
