// NPP_New and NPP_Destroy: instances are made, numbered, handed to their module and ended.
#pragma once

#include "npapi/npapi.h"

namespace quorvex {

struct Library;

NPError NPP_New(Library& library, NPMIMEType pluginType, NPP instance, uint16_t mode, int16_t argc,
                char* argn[], char* argv[], NPSavedData* saved) noexcept;
NPError NPP_Destroy(Library& library, NPP instance, NPSavedData** save) noexcept;

}  // namespace quorvex
