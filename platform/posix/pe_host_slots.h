// Forwarders that know their module: the NPAPI's entry points carry no module argument, so each
// hosted module gets a slot of a bounded pool, and every slot has its own set of functions.
#pragma once

#include <string_view>

#include "platform/os2/os2def.h"

namespace os2host {

class PeHost;

// The slot's forwarder of the named export; the host takes a free slot on first use. Null when
// the export is no NPAPI entry point or every slot is taken.
PFN SlotForwarder(PeHost& host, std::string_view exportName);

// Gives the host's slot back; its forwarders answer as a module that cannot start from now on.
void ReleaseSlot(const PeHost& host);

}  // namespace os2host
