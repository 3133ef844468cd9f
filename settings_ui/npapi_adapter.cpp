/*
 * Adapts the NPAPI instance calls to SettingsObject objects. New asks the factory set by
 * SetApplicationFactory for an object and stores it in the instance's pdata; every other NPP entry
 * looks it up there and forwards the call; Destroy deletes it and clears pdata.
 * AdapterGetEntryPoints hands these functions to the browser in its table, AdapterInitialize only
 * checks the browser's table, and AdapterShutdown does nothing. A call for an instance with no
 * object, because the instance is null, New failed or Destroy already ran, is answered with
 * NPERR_NO_ERROR, 0 or nothing.
 */
#include "settings_ui/npapi_adapter.h"

namespace quorvex {
namespace {

// Written into the browser's table as its version by AdapterGetEntryPoints.
constexpr uint16_t kTableVersion = 9;

// One factory serves every instance; while it is null New fails with
// NPERR_MODULE_LOAD_FAILED_ERROR.
SettingsFactory* factoryHook = nullptr;

// pdata holds what New stored: null before New succeeds and after Destroy, which the forwarding
// entries take as nothing to do.
SettingsObject* ApplicationOf(NPP instance) {
  return instance != nullptr ? static_cast<SettingsObject*>(instance->pdata) : nullptr;
}

NPError New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
            NPSavedData* saved) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  if (factoryHook == nullptr) return NPERR_MODULE_LOAD_FAILED_ERROR;
  // The factory can report failure by returning null or by setting this error; both are checked
  // below.
  int16_t error = NPERR_NO_ERROR;
  SettingsObject* application =
      factoryHook->Create(&error, type, instance, mode, argc, argn, argv, saved);
  // On failure any object made is deleted and pdata is left as it was. The factory's error wins: a
  // null result with the error still NPERR_NO_ERROR gives NPERR_MODULE_LOAD_FAILED_ERROR, while an
  // object returned with an error set is deleted and that error returned.
  if (application == nullptr || error != NPERR_NO_ERROR) {
    delete application;
    return error != NPERR_NO_ERROR ? error : NPError(NPERR_MODULE_LOAD_FAILED_ERROR);
  }
  instance->pdata = application;
  return NPERR_NO_ERROR;
}

NPError Destroy(NPP instance, NPSavedData** save) {
  SettingsObject* application = ApplicationOf(instance);
  if (application == nullptr) return NPERR_NO_ERROR;
  // The object's Destroy runs first so it can fill save. pdata is cleared before the delete, so no
  // later call for the instance reaches the freed object.
  NPError result = application->Destroy(save);
  instance->pdata = nullptr;
  delete application;
  return result;
}

NPError SetWindow(NPP instance, NPWindow* window) {
  SettingsObject* application = ApplicationOf(instance);
  return application != nullptr ? application->SetWindow(window) : NPERR_NO_ERROR;
}

NPError NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                  uint16_t* stype) {
  SettingsObject* application = ApplicationOf(instance);
  return application != nullptr ? application->NewStream(type, stream, seekable, stype)
                                : NPERR_NO_ERROR;
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  SettingsObject* application = ApplicationOf(instance);
  return application != nullptr ? application->DestroyStream(stream, reason) : NPERR_NO_ERROR;
}

void StreamAsFile(NPP instance, NPStream* stream, const char* fileName) {
  if (SettingsObject* application = ApplicationOf(instance))
    application->StreamAsFile(stream, fileName);
}

int32_t WriteReady(NPP instance, NPStream* stream) {
  SettingsObject* application = ApplicationOf(instance);
  return application != nullptr ? application->WriteReady(stream) : 0;
}

int32_t Write(NPP instance, NPStream* stream, int32_t offset, int32_t length, void* buffer) {
  SettingsObject* application = ApplicationOf(instance);
  return application != nullptr ? application->Write(stream, offset, length, buffer) : 0;
}

void Print(NPP instance, NPPrint* print) {
  if (SettingsObject* application = ApplicationOf(instance)) application->Print(print);
}

int16_t HandleEvent(NPP instance, void* event) {
  SettingsObject* application = ApplicationOf(instance);
  return application != nullptr ? application->HandleEvent(event) : 0;
}

void URLNotify(NPP instance, const char* url, NPReason reason, void* notifyData) {
  if (SettingsObject* application = ApplicationOf(instance))
    application->URLNotify(url, reason, notifyData);
}

}  // namespace

// Affects only later New calls; objects already made are kept.
void SetApplicationFactory(SettingsFactory* factory) {
  factoryHook = factory;
}

NPError AdapterGetEntryPoints(NPPluginFuncs* functions) {
  // The browser's table must be at least as large as this one, and its size is then set to exactly
  // this one's.
  if (functions == nullptr || functions->size < sizeof(NPPluginFuncs))
    return NPERR_INVALID_FUNCTABLE_ERROR;
  functions->size = sizeof(NPPluginFuncs);
  functions->version = kTableVersion;
  functions->newp = New;
  functions->destroy = Destroy;
  functions->setwindow = SetWindow;
  functions->newstream = NewStream;
  functions->destroystream = DestroyStream;
  functions->asfile = StreamAsFile;
  functions->writeready = WriteReady;
  functions->write = Write;
  functions->print = Print;
  functions->event = HandleEvent;
  functions->urlnotify = URLNotify;
  functions->javaClass = nullptr;
  return NPERR_NO_ERROR;
}

NPError AdapterInitialize(NPNetscapeFuncs* functions) {
  if (functions == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  // The major version is the high byte. 0x0011 has major 0 and passes, 0x0100 has major 1 and is
  // refused. The minor byte is not checked.
  if ((functions->version >> 8) > 0) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  if (functions->size < sizeof(NPNetscapeFuncs)) return NPERR_INVALID_FUNCTABLE_ERROR;
  return NPERR_NO_ERROR;
}

NPError AdapterShutdown() {
  return NPERR_NO_ERROR;
}

}  // namespace quorvex
