// A Win32 plug-in that misbehaves in the one way chosen when it is built: an entry point missing
// from its exports, an entry point that fails, an NPP_New that fails or is missing, a table with
// only NPP_New and NPP_Destroy, or a fault while the module is loaded. Built without a choice it
// behaves. Like many real plug-ins, its NP_Shutdown faults unless its NP_Initialize succeeded.
#include "npapi/npapi.h"
#include "platform/os2/os2ext.h"

namespace {

#ifndef GET_ENTRY_POINTS_RESULT
#define GET_ENTRY_POINTS_RESULT NPERR_NO_ERROR
#endif
#ifndef INITIALIZE_RESULT
#define INITIALIZE_RESULT NPERR_NO_ERROR
#endif
#ifndef NEW_RESULT
#define NEW_RESULT NPERR_NO_ERROR
#endif

[[maybe_unused]] NPError NewInstance(NPMIMEType, NPP, uint16_t, int16_t, char*[], char*[],
                                     NPSavedData*) {
  return NEW_RESULT;
}
NPError DestroyInstance(NPP, NPSavedData**) {
  return NPERR_NO_ERROR;
}
#ifndef MINIMAL
NPError SetWindow(NPP, NPWindow*) {
  return NPERR_NO_ERROR;
}
NPError NewStream(NPP, NPMIMEType, NPStream*, NPBool, uint16_t*) {
  return NPERR_NO_ERROR;
}
NPError DestroyStream(NPP, NPStream*, NPReason) {
  return NPERR_NO_ERROR;
}
void StreamAsFile(NPP, NPStream*, const char*) {}
int32_t WriteReady(NPP, NPStream*) {
  return 0x1000;
}
int32_t Write(NPP, NPStream*, int32_t, int32_t length, void*) {
  return length;
}
void Print(NPP, NPPrint*) {}
int16_t HandleEvent(NPP, void*) {
  return 0;
}
void UrlNotify(NPP, const char*, NPReason, void*) {}
#endif

[[maybe_unused]] NPError NP_GetEntryPoints(NPPluginFuncs* functions) {
  if (functions == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
#ifndef WITHOUT_NEW
  functions->newp = NewInstance;
#endif
  functions->destroy = DestroyInstance;
#ifndef MINIMAL
  functions->setwindow = SetWindow;
  functions->newstream = NewStream;
  functions->destroystream = DestroyStream;
  functions->asfile = StreamAsFile;
  functions->writeready = WriteReady;
  functions->write = Write;
  functions->print = Print;
  functions->event = HandleEvent;
  functions->urlnotify = UrlNotify;
#endif
  return GET_ENTRY_POINTS_RESULT;
}

// What NP_Initialize set up and NP_Shutdown tears down.
int* startedState = nullptr;

[[maybe_unused]] NPError NP_Initialize(NPNetscapeFuncs* functions) {
  NPError result = functions != nullptr ? INITIALIZE_RESULT : NPERR_INVALID_FUNCTABLE_ERROR;
  static int state = 0;
  if (result == NPERR_NO_ERROR) startedState = &state;
  return result;
}

[[maybe_unused]] NPError NP_Shutdown() {
  *static_cast<volatile int*>(startedState) = 0;
  startedState = nullptr;
  return NPERR_NO_ERROR;
}

}  // namespace

#if defined(WITHOUT_GET_ENTRY_POINTS)
OS2_MODULE_EXPORTS({2, "NP_Initialize", OS2_PFN(NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)});
#elif defined(WITHOUT_INITIALIZE)
OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)});
#elif defined(WITHOUT_SHUTDOWN)
OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(NP_Initialize)});
#else
OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)});
#endif

#ifdef FAULT_WHEN_LOADED
// A store to the first page, which is never mapped, as the loader starts the module.
OS2_DLL_INIT_TERM {
  (void)hmod;
  volatile int* volatile address = reinterpret_cast<volatile int*>(uintptr_t(16));
  if (flag == 0) *address = 1;
  return 1;
}
#endif
