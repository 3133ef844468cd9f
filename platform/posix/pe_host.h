// Calls into a loaded Win32 PE module run in a host process of its own: a Win32 program of ours,
// run by Wine, that loads the module and serves its calls. The host starts on the first call.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "os2/os2def.h"

namespace os2host {

class PeHost;

// The host of one loaded PE module; nothing is started until the first forwarded call.
std::shared_ptr<PeHost> CreatePeHost(std::string hostPath);

// The local function that forwards a call of the named export to the module's host.
PFN PeHostForwarder(const std::shared_ptr<PeHost>& host, std::string_view exportName);

// Ends the host process if it runs; DosFreeModule calls it when the module's last reference goes.
void EndPeHost(PeHost& host);

}  // namespace os2host
