// What QUORVEX.DLL holds from process attach to detach, and the one place where the bridge and
// the settings windows are joined: the bridge's library, and the settings applications it makes
// on it. The C entries the browser and the plug-ins hold reach the library only through here.
#pragma once

#include "bridge/library.h"
#include "bridge/settings_instance.h"
#include "platform/os2/os2def.h"
#include "settings_ui/settings_context.h"

namespace quorvex {

class QuorvexModule final : public SettingsFactory {
 public:
  explicit QuorvexModule(HMODULE ownModule);

  Library& GetLibrary() { return library_; }
  // A settings application that works on this library.
  SettingsObject* Create(int16_t* error, NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                         char* argn[], char* argv[], NPSavedData* saved) override;

 private:
  SettingsContext Context();

  Library library_;
};

// Made by the attach routine, ended by the detach routine; the windowing layer's hooks are set
// to it meanwhile.
void AttachModule(HMODULE ownModule);
void DetachModule();

// Where the C entries find the library.
Library& TheLibrary();

}  // namespace quorvex
