// The calls the browser makes on an instance, each with the library it works on, and the table
// of C entries the library hands the browser for them.
#pragma once

#include "instances.h"
#include "npapi/npapi.h"
#include "runtime_error.h"

namespace quorvex {

struct Library;

NPError NPP_SetWindow(Library& library, NPP instance, NPWindow* window);
NPError NPP_NewStream(Library& library, NPP instance, NPMIMEType type, NPStream* stream,
                      NPBool seekable, uint16_t* stype);
NPError NPP_DestroyStream(Library& library, NPP instance, NPStream* stream, NPReason reason);
void NPP_StreamAsFile(Library& library, NPP instance, NPStream* stream, const char* fileName);
int32_t NPP_WriteReady(Library& library, NPP instance, NPStream* stream);
int32_t NPP_Write(Library& library, NPP instance, NPStream* stream, int32_t offset, int32_t length,
                  void* buffer);
void NPP_Print(Library& library, NPP instance, NPPrint* print);
int16_t NPP_HandleEvent(Library& library, NPP instance, void* event);
void NPP_URLNotify(Library& library, NPP instance, const char* url, NPReason reason,
                   void* notifyData);

// What a call answers when the library fails inside it: an error, or -1 so that the browser ends
// the stream.
inline constexpr NPError kBrowserCallError = NPERR_GENERIC_ERROR;
inline constexpr int32_t kBrowserCallCountError = -1;

// The table NP_GetEntryPoints hands the browser; its entries find the library through Reach.
template <LibraryReach Reach>
NPPluginFuncs PluginFunctions() {
  NPPluginFuncs functions{};
  functions.size = sizeof functions;
  functions.version = NP_VERSION_MINOR;
  functions.newp = LibraryEntry<Reach, NPP_New, kBrowserCallError>::Call;
  functions.destroy = LibraryEntry<Reach, NPP_Destroy, kBrowserCallError>::Call;
  functions.setwindow = LibraryEntry<Reach, NPP_SetWindow, kBrowserCallError>::Call;
  functions.newstream = LibraryEntry<Reach, NPP_NewStream, kBrowserCallError>::Call;
  functions.destroystream = LibraryEntry<Reach, NPP_DestroyStream, kBrowserCallError>::Call;
  functions.asfile = LibraryEntry<Reach, NPP_StreamAsFile>::Call;
  functions.writeready = LibraryEntry<Reach, NPP_WriteReady, kBrowserCallCountError>::Call;
  functions.write = LibraryEntry<Reach, NPP_Write, kBrowserCallCountError>::Call;
  functions.print = LibraryEntry<Reach, NPP_Print>::Call;
  functions.event = LibraryEntry<Reach, NPP_HandleEvent>::Call;
  functions.urlnotify = LibraryEntry<Reach, NPP_URLNotify>::Call;
  functions.javaClass = nullptr;
  return functions;
}

}  // namespace quorvex
