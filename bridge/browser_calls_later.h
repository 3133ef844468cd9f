// The calls the browser makes on an instance that came after the 4.x era, each with the library
// it works on; passed on to the hosted plug-in when it fills the entry.
#pragma once

#include "bridge/browser_calls.h"
#include "npapi/npapi.h"

namespace quorvex {

NPError NPP_GetValue(Library& library, NPP instance, NPPVariable variable, void* value) noexcept;
NPError NPP_SetValue(Library& library, NPP instance, NPNVariable variable, void* value) noexcept;
NPBool NPP_GotFocus(Library& library, NPP instance, NPFocusDirection direction) noexcept;
void NPP_LostFocus(Library& library, NPP instance) noexcept;
void NPP_URLRedirectNotify(Library& library, NPP instance, const char* url, int32_t status,
                           void* notifyData) noexcept;
// Without an instance: every started module that keeps site data is asked.
NPError NPP_ClearSiteData(Library& library, const char* site, uint64_t flags,
                          uint64_t maxAge) noexcept;
// Lists of several modules cannot be merged into one the browser frees: none is reported.
char** NPP_GetSitesWithData(Library& library) noexcept;
void NPP_DidComposite(Library& library, NPP instance) noexcept;

template <LibraryReach Reach>
NPPluginFuncsFull FullPluginFunctions() {
  return NPPluginFuncsFull{
      PluginFunctions<Reach>(),
      {LibraryEntry<Reach, NPP_GetValue>::Call, LibraryEntry<Reach, NPP_SetValue>::Call,
       LibraryEntry<Reach, NPP_GotFocus>::Call, LibraryEntry<Reach, NPP_LostFocus>::Call,
       LibraryEntry<Reach, NPP_URLRedirectNotify>::Call,
       LibraryEntry<Reach, NPP_ClearSiteData>::Call,
       LibraryEntry<Reach, NPP_GetSitesWithData>::Call,
       LibraryEntry<Reach, NPP_DidComposite>::Call}};
}

// The later entries a module's table holds as far as the size it answered reaches.
NPPluginFuncsLater LaterEntriesClaimed(const NPPluginFuncsFull& table);

// Fills the browser's table as far as its size reaches, at least the 4.x entries; the size stays.
void FillBrowserPluginTable(NPPluginFuncs& table, const NPPluginFuncsFull& functions);

}  // namespace quorvex
