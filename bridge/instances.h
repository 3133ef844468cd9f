// NPP_New and NPP_Destroy: instances are made, numbered, handed to their module and ended.
#pragma once

#include "npapi/npapi.h"

namespace quorvex {

NPError NPP_New(NPMIMEType pluginType, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                char* argv[], NPSavedData* saved);
NPError NPP_Destroy(NPP instance, NPSavedData** save);

}  // namespace quorvex
