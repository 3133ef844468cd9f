// Calls from the loading process into the module: each is made with the host's own records and
// answered with its results.
#pragma once

#include "platform/qvhost/wire.h"

namespace qvhost {

// Finds the module's NP_* exports; false when it lacks NP_GetEntryPoints or NP_Initialize.
bool FindPluginExports();

// Makes the call the frame asks for and sends its answer.
void ServeCall(qvwire::Reader& call);

}  // namespace qvhost
