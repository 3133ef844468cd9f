// The calls the browser makes on an instance, each with the library it works on, and the table
// of C entries the library hands the browser for them. No C++ exception leaves any of them: it
// would unwind through the browser's code.
#pragma once

#include "bridge/instances.h"
#include "bridge/runtime_error.h"
#include "npapi/npapi.h"

namespace quorvex {

struct Library;

NPError NPP_SetWindow(Library& library, NPP instance, NPWindow* window) noexcept;
NPError NPP_NewStream(Library& library, NPP instance, NPMIMEType type, NPStream* stream,
                      NPBool seekable, uint16_t* stype) noexcept;
NPError NPP_DestroyStream(Library& library, NPP instance, NPStream* stream,
                          NPReason reason) noexcept;
void NPP_StreamAsFile(Library& library, NPP instance, NPStream* stream,
                      const char* fileName) noexcept;
int32_t NPP_WriteReady(Library& library, NPP instance, NPStream* stream) noexcept;
int32_t NPP_Write(Library& library, NPP instance, NPStream* stream, int32_t offset, int32_t length,
                  void* buffer) noexcept;
void NPP_Print(Library& library, NPP instance, NPPrint* print) noexcept;
int16_t NPP_HandleEvent(Library& library, NPP instance, void* event) noexcept;
void NPP_URLNotify(Library& library, NPP instance, const char* url, NPReason reason,
                   void* notifyData) noexcept;

// The table NP_GetEntryPoints hands the browser; its entries find the library through Reach.
template <LibraryReach Reach>
NPPluginFuncs PluginFunctions() {
  NPPluginFuncs functions{};
  functions.size = sizeof functions;
  functions.version = NP_VERSION_MINOR;
  functions.newp = LibraryEntry<Reach, NPP_New>::Call;
  functions.destroy = LibraryEntry<Reach, NPP_Destroy>::Call;
  functions.setwindow = LibraryEntry<Reach, NPP_SetWindow>::Call;
  functions.newstream = LibraryEntry<Reach, NPP_NewStream>::Call;
  functions.destroystream = LibraryEntry<Reach, NPP_DestroyStream>::Call;
  functions.asfile = LibraryEntry<Reach, NPP_StreamAsFile>::Call;
  functions.writeready = LibraryEntry<Reach, NPP_WriteReady>::Call;
  functions.write = LibraryEntry<Reach, NPP_Write>::Call;
  functions.print = LibraryEntry<Reach, NPP_Print>::Call;
  functions.event = LibraryEntry<Reach, NPP_HandleEvent>::Call;
  functions.urlnotify = LibraryEntry<Reach, NPP_URLNotify>::Call;
  functions.javaClass = nullptr;
  return functions;
}

}  // namespace quorvex
