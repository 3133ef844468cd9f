// The calls a hosted plug-in makes on the browser, each with the library it works on, and the
// table of C entries every hosted plug-in receives for them. Each passes the call on to the
// browser's own function, or answers by itself where the browser has none. No C++ exception
// leaves any of them: it would unwind through the plug-in's code.
#pragma once

#include "bridge/runtime_error.h"
#include "npapi/npapi.h"

namespace quorvex {

struct Library;

NPError NPN_GetURL(Library& library, NPP instance, const char* url, const char* target) noexcept;
NPError NPN_PostURL(Library& library, NPP instance, const char* url, const char* target,
                    uint32_t length, const char* buffer, NPBool isFile) noexcept;
NPError NPN_RequestRead(Library& library, NPStream* stream, NPByteRange* ranges) noexcept;
NPError NPN_NewStream(Library& library, NPP instance, NPMIMEType type, const char* target,
                      NPStream** stream) noexcept;
int32_t NPN_Write(Library& library, NPP instance, NPStream* stream, int32_t length,
                  void* buffer) noexcept;
NPError NPN_DestroyStream(Library& library, NPP instance, NPStream* stream,
                          NPReason reason) noexcept;
void NPN_Status(Library& library, NPP instance, const char* message) noexcept;
const char* NPN_UserAgent(Library& library, NPP instance) noexcept;
void* NPN_MemAlloc(Library& library, uint32_t size) noexcept;
void NPN_MemFree(Library& library, void* block) noexcept;
uint32_t NPN_MemFlush(Library& library, uint32_t size) noexcept;
void NPN_ReloadPlugins(Library& library, NPBool reloadPages) noexcept;
void* NPN_GetJavaEnv(Library& library) noexcept;
void* NPN_GetJavaPeer(Library& library, NPP instance) noexcept;
NPError NPN_GetURLNotify(Library& library, NPP instance, const char* url, const char* target,
                         void* notifyData) noexcept;
NPError NPN_PostURLNotify(Library& library, NPP instance, const char* url, const char* target,
                          uint32_t length, const char* buffer, NPBool isFile,
                          void* notifyData) noexcept;

// The table NP_Initialize hands to every hosted plug-in; its entries find the library through
// Reach.
template <LibraryReach Reach>
NPNetscapeFuncs ForwardingFunctions() {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = NP_VERSION_MINOR;
  table.geturl = LibraryEntry<Reach, NPN_GetURL>::Call;
  table.posturl = LibraryEntry<Reach, NPN_PostURL>::Call;
  table.requestread = LibraryEntry<Reach, NPN_RequestRead>::Call;
  table.newstream = LibraryEntry<Reach, NPN_NewStream>::Call;
  table.write = LibraryEntry<Reach, NPN_Write>::Call;
  table.destroystream = LibraryEntry<Reach, NPN_DestroyStream>::Call;
  table.status = LibraryEntry<Reach, NPN_Status>::Call;
  table.uagent = LibraryEntry<Reach, NPN_UserAgent>::Call;
  table.memalloc = LibraryEntry<Reach, NPN_MemAlloc>::Call;
  table.memfree = LibraryEntry<Reach, NPN_MemFree>::Call;
  table.memflush = LibraryEntry<Reach, NPN_MemFlush>::Call;
  table.reloadplugins = LibraryEntry<Reach, NPN_ReloadPlugins>::Call;
  table.getJavaEnv = LibraryEntry<Reach, NPN_GetJavaEnv>::Call;
  table.getJavaPeer = LibraryEntry<Reach, NPN_GetJavaPeer>::Call;
  table.geturlnotify = LibraryEntry<Reach, NPN_GetURLNotify>::Call;
  table.posturlnotify = LibraryEntry<Reach, NPN_PostURLNotify>::Call;
  return table;
}

// NP_Shutdown: every entry goes, the size and version stay.
void ClearForwardingTable(NPNetscapeFuncsFull& table);

}  // namespace quorvex
