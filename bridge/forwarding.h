// The calls a hosted plug-in makes on the browser, each with the library it works on, and the
// table of C entries every hosted plug-in receives for them. Each passes the call on to the
// browser's own function, or answers by itself where the browser has none.
#pragma once

#include "npapi/npapi.h"
#include "runtime_error.h"

namespace quorvex {

struct Library;

NPError NPN_GetURL(Library& library, NPP instance, const char* url, const char* target);
NPError NPN_PostURL(Library& library, NPP instance, const char* url, const char* target,
                    uint32_t length, const char* buffer, NPBool isFile);
NPError NPN_RequestRead(Library& library, NPStream* stream, NPByteRange* ranges);
NPError NPN_NewStream(Library& library, NPP instance, NPMIMEType type, const char* target,
                      NPStream** stream);
int32_t NPN_Write(Library& library, NPP instance, NPStream* stream, int32_t length, void* buffer);
NPError NPN_DestroyStream(Library& library, NPP instance, NPStream* stream, NPReason reason);
void NPN_Status(Library& library, NPP instance, const char* message);
const char* NPN_UserAgent(Library& library, NPP instance);
void* NPN_MemAlloc(Library& library, uint32_t size);
void NPN_MemFree(Library& library, void* block);
uint32_t NPN_MemFlush(Library& library, uint32_t size);
void NPN_ReloadPlugins(Library& library, NPBool reloadPages);
void* NPN_GetJavaEnv(Library& library);
void* NPN_GetJavaPeer(Library& library, NPP instance);
NPError NPN_GetURLNotify(Library& library, NPP instance, const char* url, const char* target,
                         void* notifyData);
NPError NPN_PostURLNotify(Library& library, NPP instance, const char* url, const char* target,
                          uint32_t length, const char* buffer, NPBool isFile, void* notifyData);

// What a forwarded call answers when the library fails inside it.
inline constexpr NPError kPluginCallError = NPERR_GENERIC_ERROR;

// The table NP_Initialize hands to every hosted plug-in; its entries find the library through
// Reach.
template <LibraryReach Reach>
NPNetscapeFuncs ForwardingFunctions() {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = NP_VERSION_MINOR;
  table.geturl = LibraryEntry<Reach, NPN_GetURL, kPluginCallError>::Call;
  table.posturl = LibraryEntry<Reach, NPN_PostURL, kPluginCallError>::Call;
  table.requestread = LibraryEntry<Reach, NPN_RequestRead, kPluginCallError>::Call;
  table.newstream = LibraryEntry<Reach, NPN_NewStream, kPluginCallError>::Call;
  table.write = LibraryEntry<Reach, NPN_Write, -1>::Call;
  table.destroystream = LibraryEntry<Reach, NPN_DestroyStream, kPluginCallError>::Call;
  table.status = LibraryEntry<Reach, NPN_Status>::Call;
  table.uagent = LibraryEntry<Reach, NPN_UserAgent, nullptr>::Call;
  table.memalloc = LibraryEntry<Reach, NPN_MemAlloc, nullptr>::Call;
  table.memfree = LibraryEntry<Reach, NPN_MemFree>::Call;
  table.memflush = LibraryEntry<Reach, NPN_MemFlush>::Call;
  table.reloadplugins = LibraryEntry<Reach, NPN_ReloadPlugins>::Call;
  table.getJavaEnv = LibraryEntry<Reach, NPN_GetJavaEnv, nullptr>::Call;
  table.getJavaPeer = LibraryEntry<Reach, NPN_GetJavaPeer, nullptr>::Call;
  table.geturlnotify = LibraryEntry<Reach, NPN_GetURLNotify, kPluginCallError>::Call;
  table.posturlnotify = LibraryEntry<Reach, NPN_PostURLNotify, kPluginCallError>::Call;
  return table;
}

// NP_Shutdown: every entry goes, the size and version stay.
void ClearForwardingTable(NPNetscapeFuncs& table);

}  // namespace quorvex
