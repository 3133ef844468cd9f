// Forwarders that know their module: the NPAPI's entry points carry no module argument, so each
// hosted module gets a slot, and every slot has its own set of functions. Slots are made when a
// module needs one and reused after their module is gone; their number has no limit but memory.
#pragma once

#include <string_view>

#include "platform/os2/os2def.h"

namespace os2host {

class PeHost;

// The slot's forwarder of the named export; the host takes a slot on first use. Null when the
// export is no NPAPI entry point or no memory is left for a new slot's code.
PFN SlotForwarder(PeHost& host, std::string_view exportName);

// Gives the host's slot back; its forwarders answer as a module that cannot start until the slot
// is taken again.
void ReleaseSlot(const PeHost& host);

}  // namespace os2host
