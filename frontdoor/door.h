// What the engine and QUORVEX.DLL handed the front door: one set per process, as the engine
// loads a plug-in library once and calls its entries without a context.
#pragma once

#include <memory>
#include <string>

#include "frontdoor/engine_npapi.h"
#include "frontdoor/quorvex_library.h"
#include "npapi/npapi.h"

namespace frontdoor {

struct Door {
  std::unique_ptr<QuorvexLibrary> library;  // none: why says why
  std::string why;
  std::string mimeDescription;
  bool initialized = false;
  engine::NPNetscapeFuncs engine{};  // the engine's table as far as its size reaches, the rest null
  NPNetscapeFuncs forQuorvex{};      // the older table, calling into the engine's
  NPPluginFuncs quorvex{};           // QUORVEX.DLL's entries
};

Door& TheDoor();

// Loads QUORVEX.DLL and reads its types, once; false when it cannot be had (reported).
bool OpenDoor();

// Writes "libnpquorvex: LINE" to standard error, each distinct line once, so that a page of a
// hundred embeds says why once.
void ReportOnce(const std::string& line);

}  // namespace frontdoor
