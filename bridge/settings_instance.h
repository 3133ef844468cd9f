// The object behind a settings instance as the bridge drives it: the library's own window inside
// the page. The windowing layer's applications implement it; the module's wiring makes them.
#pragma once

#include "npapi/npapi.h"

namespace quorvex {

class SettingsObject {
 public:
  virtual ~SettingsObject() = default;
  virtual NPError Destroy(NPSavedData** save) = 0;
  virtual NPError SetWindow(NPWindow* window) = 0;
  virtual NPError NewStream(NPMIMEType type, NPStream* stream, NPBool seekable,
                            uint16_t* stype) = 0;
  virtual NPError DestroyStream(NPStream* stream, NPReason reason) = 0;
  virtual void StreamAsFile(NPStream* stream, const char* fileName) = 0;
  virtual int32_t WriteReady(NPStream* stream) = 0;
  virtual int32_t Write(NPStream* stream, int32_t offset, int32_t length, void* buffer) = 0;
  virtual void Print(NPPrint* print) = 0;
  virtual int16_t HandleEvent(void* event) = 0;
  virtual void URLNotify(const char* url, NPReason reason, void* notifyData) = 0;
};

// Whoever holds settings objects besides their instances: the bridge's records of settings
// instances.
class SettingsObjectOwner {
 public:
  virtual ~SettingsObjectOwner() = default;
  // Lets go of object without freeing it (the application closes itself), so that the instance's
  // later calls do nothing; true when it held it.
  virtual bool Disown(const SettingsObject* object) = 0;
};

class SettingsFactory {
 public:
  virtual ~SettingsFactory() = default;
  // The settings object of a new instance, or null; may set *error.
  virtual SettingsObject* Create(int16_t* error, NPMIMEType type, NPP instance, uint16_t mode,
                                 int16_t argc, char* argn[], char* argv[], NPSavedData* saved) = 0;
};

}  // namespace quorvex
