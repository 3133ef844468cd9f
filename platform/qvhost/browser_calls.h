// The browser's functions as the module in the host sees them: each crosses to the loading
// process, which makes the call on the thread waiting there.
#pragma once

#include <cstdint>
#include <vector>

#include "npapi/npapi.h"
#include "platform/qvhost/wire.h"

namespace qvhost {

// The table handed to the module's NP_Initialize, carrying the browser's version.
NPNetscapeFuncs* BrowserFunctions(std::uint16_t version);

// Sends a call to the loading process and serves the calls into the module that arrive before
// its answer; the answer's body.
std::vector<std::uint8_t> CallBrowser(qvwire::Writer& call);

// Frees memory the module hands over (its saved data) as its NPN_MemFree would.
void FreeModuleMemory(void* memory);

}  // namespace qvhost
