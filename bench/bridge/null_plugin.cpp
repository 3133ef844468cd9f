// WPNULL: a Win32 plug-in that does nothing with what it gets, so that a benchmark of a call into
// it measures the call and not the plug-in's own work. NPP_Write takes every byte.
#include "npapi/npapi.h"
#include "platform/os2/os2ext.h"

namespace {

NPError NewInstance(NPMIMEType, NPP, uint16_t, int16_t, char*[], char*[], NPSavedData*) {
  return NPERR_NO_ERROR;
}
NPError DestroyInstance(NPP, NPSavedData**) {
  return NPERR_NO_ERROR;
}
NPError NewStream(NPP, NPMIMEType, NPStream*, NPBool, uint16_t*) {
  return NPERR_NO_ERROR;
}
NPError DestroyStream(NPP, NPStream*, NPReason) {
  return NPERR_NO_ERROR;
}
int32_t Write(NPP, NPStream*, int32_t, int32_t length, void*) {
  return length;
}

NPError NP_GetEntryPoints(NPPluginFuncs* functions) {
  if (functions == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  functions->newp = NewInstance;
  functions->destroy = DestroyInstance;
  functions->newstream = NewStream;
  functions->destroystream = DestroyStream;
  functions->write = Write;
  return NPERR_NO_ERROR;
}
NPError NP_Initialize(NPNetscapeFuncs*) {
  return NPERR_NO_ERROR;
}
NPError NP_Shutdown() {
  return NPERR_NO_ERROR;
}

}  // namespace

OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)});
