// NPP_New and NPP_Destroy: instances are made, numbered, handed to their module and ended.
#pragma once

#include "npapi/npapi.h"
#include "settings_instance.h"

namespace quorvex {

NPError NPP_New(NPMIMEType pluginType, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                char* argv[], NPSavedData* saved);
NPError NPP_Destroy(NPP instance, NPSavedData** save);

// The settings record that holds the object lets go of it (Settings becomes null), so that the
// instance's later calls do nothing; true when a record held it.
bool DisownSettingsObject(SettingsObject* object);

}  // namespace quorvex
