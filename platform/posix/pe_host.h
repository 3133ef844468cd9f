// Calls into a loaded Win32 PE module run in a host process of its own: a Win32 program of ours,
// run by Wine, that loads the module and serves its calls. The host starts on the first call.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/os2/os2def.h"

namespace os2host {

class PeHost;

// The host of one loaded PE module; nothing is started until the first forwarded call.
OS2EXT std::shared_ptr<PeHost> CreatePeHost(std::string hostPath);

// The local function that forwards a call of the named export to the module's host. An export
// that is no NPAPI entry point, or one of a module beyond the number that can be hosted at once,
// gets a function that answers as a plug-in that cannot start.
OS2EXT PFN PeHostForwarder(const std::shared_ptr<PeHost>& host, std::string_view exportName);

// Ends the host process if it runs; DosFreeModule calls it when the module's last reference goes.
OS2EXT void EndPeHost(PeHost& host);

// Sends the bytes to the host and takes them back unchanged: the bare round trip of the link,
// for measuring what forwarding adds to it. False when the host failed.
OS2EXT bool PeHostRoundTrip(PeHost& host, std::span<const std::uint8_t> bytes);

}  // namespace os2host
