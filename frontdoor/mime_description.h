// The engine's form of a plug-in's types: "type:ext,ext:description;type:...".
#pragma once

#include <string>

#include "npapi/npapi.h"

namespace frontdoor {

// The MIME description of QUORVEX.DLL's plug-in data: its three "|"-lists matched item by item,
// each type with its extensions and its open name as the description. Characters that would end
// a field or an entry early (":" and ";") become spaces; a type left empty is dropped.
std::string MimeDescription(const NPPluginData& data);

}  // namespace frontdoor
