// The calls into a hosted module, one function each: the arguments written as ids and values, the
// host's answer read back into the caller's records. None of them raises the module's fault:
// each returns it, so that the caller raises it with no frame of ours left to unwind.
#pragma once

#include <cstdint>

#include "npapi/npapi.h"
#include "platform/posix/pe_host_state.h"

namespace os2host {

// A call's result, or the exception number of the module's fault (0: none).
template <typename Result>
struct Forwarded {
  Result value;
  ULONG fault;
};

// Fills the caller's table with the slot's forwarders of the functions the module has.
Forwarded<NPError> ForwardGetEntryPoints(PeHost& host, NPPluginFuncs* functions,
                                         const NPPluginFuncs& forwarders);
Forwarded<NPError> ForwardInitialize(PeHost& host, NPNetscapeFuncs* browser);
Forwarded<NPError> ForwardShutdown(PeHost& host);
Forwarded<NPError> ForwardNew(PeHost& host, NPMIMEType type, NPP instance, uint16_t mode,
                              int16_t argc, char* argn[], char* argv[], NPSavedData* saved);
Forwarded<NPError> ForwardDestroy(PeHost& host, NPP instance, NPSavedData** save);
Forwarded<NPError> ForwardSetWindow(PeHost& host, NPP instance, NPWindow* window);
Forwarded<NPError> ForwardNewStream(PeHost& host, NPP instance, NPMIMEType type, NPStream* stream,
                                    NPBool seekable, uint16_t* streamType);
Forwarded<NPError> ForwardDestroyStream(PeHost& host, NPP instance, NPStream* stream,
                                        NPReason reason);
Forwarded<bool> ForwardStreamAsFile(PeHost& host, NPP instance, NPStream* stream,
                                    const char* fileName);
Forwarded<int32_t> ForwardWriteReady(PeHost& host, NPP instance, NPStream* stream);
Forwarded<int32_t> ForwardWrite(PeHost& host, NPP instance, NPStream* stream, int32_t offset,
                                int32_t length, void* buffer);
Forwarded<bool> ForwardPrint(PeHost& host, NPP instance, NPPrint* print);
Forwarded<int16_t> ForwardHandleEvent(PeHost& host, NPP instance, void* event);
Forwarded<bool> ForwardURLNotify(PeHost& host, NPP instance, const char* url, NPReason reason,
                                 void* notifyData);
// The bytes sent to the host and answered unchanged: the link's bare round trip.
Forwarded<bool> ForwardEcho(PeHost& host, std::span<const std::uint8_t> bytes);

}  // namespace os2host
