// The calls a hosted module makes into the browser, served in the loading process.
#pragma once

#include "platform/posix/pe_host_objects.h"
#include "platform/qvhost/wire.h"

namespace os2host {

// Serves one call the module made into the browser: the answer to send back. The frame came from
// another process: every field is checked before it is used.
qvwire::Writer ServeBrowserCall(HostedObjects& host, qvwire::Reader& call);

}  // namespace os2host
