#include "browser_calls.h"

namespace quorvex {
namespace {

// No Win32 plug-in can be hosted yet, so no instance is ever registered: every call for an
// instance answers as for an unknown one.
NPError NPP_New(NPMIMEType, NPP, uint16_t, int16_t, char*[], char*[], NPSavedData*) {
  return NPERR_MODULE_LOAD_FAILED_ERROR;
}
NPError NPP_Destroy(NPP, NPSavedData**) {
  return NPERR_NO_ERROR;
}
NPError NPP_SetWindow(NPP, NPWindow*) {
  return NPERR_NO_ERROR;
}
NPError NPP_NewStream(NPP, NPMIMEType, NPStream*, NPBool, uint16_t*) {
  return NPERR_NO_ERROR;
}
NPError NPP_DestroyStream(NPP, NPStream*, NPReason) {
  return NPERR_NO_ERROR;
}
void NPP_StreamAsFile(NPP, NPStream*, const char*) {}
int32_t NPP_WriteReady(NPP, NPStream*) {
  return 0;
}
int32_t NPP_Write(NPP, NPStream*, int32_t, int32_t, void*) {
  return 0;
}
void NPP_Print(NPP, NPPrint*) {}
int16_t NPP_HandleEvent(NPP, void*) {
  return 0;
}
void NPP_URLNotify(NPP, const char*, NPReason, void*) {}

}  // namespace

void FillPluginFunctions(NPPluginFuncs& functions) {
  functions.version = NP_VERSION_MINOR;
  functions.newp = NPP_New;
  functions.destroy = NPP_Destroy;
  functions.setwindow = NPP_SetWindow;
  functions.newstream = NPP_NewStream;
  functions.destroystream = NPP_DestroyStream;
  functions.asfile = NPP_StreamAsFile;
  functions.writeready = NPP_WriteReady;
  functions.write = NPP_Write;
  functions.print = NPP_Print;
  functions.event = NPP_HandleEvent;
  functions.urlnotify = NPP_URLNotify;
  functions.javaClass = nullptr;
}

}  // namespace quorvex
