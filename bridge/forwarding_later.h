// The calls a hosted plug-in makes on the browser that came after the 4.x era (variables,
// drawing, scripting, timers, calls from the plug-in's threads, ...), each with the library it
// works on. Each is traced and passed on to the browser's own function; where the browser offers
// none the entry stays out of the plug-in's table altogether.
#pragma once

#include "bridge/forwarding.h"
#include "bridge/runtime_error.h"
#include "npapi/npapi.h"

namespace quorvex {

// Only declared here; these functions take it by reference, and the definitions use its trace,
// instance list and browser table.
struct Library;

// Each function takes the library first and the plug-in's own arguments after it; when the browser
// lacks the entry or the call fails, it answers kError, false, null, 0 or nothing, depending on
// its result type.
NPError NPN_GetValue(Library& library, NPP instance, NPNVariable variable, void* value) noexcept;
NPError NPN_SetValue(Library& library, NPP instance, NPPVariable variable, void* value) noexcept;
void NPN_InvalidateRect(Library& library, NPP instance, NPRect* rect) noexcept;
void NPN_InvalidateRegion(Library& library, NPP instance, NPRegion region) noexcept;
void NPN_ForceRedraw(Library& library, NPP instance) noexcept;
// The identifier functions have no instance argument, so their trace lines always carry instance
// number 0.
NPIdentifier NPN_GetStringIdentifier(Library& library, const NPUTF8* name) noexcept;
void NPN_GetStringIdentifiers(Library& library, const NPUTF8** names, int32_t count,
                              NPIdentifier* identifiers) noexcept;
NPIdentifier NPN_GetIntIdentifier(Library& library, int32_t value) noexcept;
bool NPN_IdentifierIsString(Library& library, NPIdentifier identifier) noexcept;
NPUTF8* NPN_UTF8FromIdentifier(Library& library, NPIdentifier identifier) noexcept;
int32_t NPN_IntFromIdentifier(Library& library, NPIdentifier identifier) noexcept;
NPObject* NPN_CreateObject(Library& library, NPP instance, NPClass* objectClass) noexcept;
// When there is no browser entry, this answers with the object it was given.
NPObject* NPN_RetainObject(Library& library, NPObject* object) noexcept;
void NPN_ReleaseObject(Library& library, NPObject* object) noexcept;
bool NPN_Invoke(Library& library, NPP instance, NPObject* object, NPIdentifier method,
                const NPVariant* args, uint32_t count, NPVariant* result) noexcept;
bool NPN_InvokeDefault(Library& library, NPP instance, NPObject* object, const NPVariant* args,
                       uint32_t count, NPVariant* result) noexcept;
bool NPN_Evaluate(Library& library, NPP instance, NPObject* object, NPString* script,
                  NPVariant* result) noexcept;
bool NPN_GetProperty(Library& library, NPP instance, NPObject* object, NPIdentifier name,
                     NPVariant* result) noexcept;
bool NPN_SetProperty(Library& library, NPP instance, NPObject* object, NPIdentifier name,
                     const NPVariant* value) noexcept;
bool NPN_RemoveProperty(Library& library, NPP instance, NPObject* object,
                        NPIdentifier name) noexcept;
bool NPN_HasProperty(Library& library, NPP instance, NPObject* object, NPIdentifier name) noexcept;
bool NPN_HasMethod(Library& library, NPP instance, NPObject* object, NPIdentifier name) noexcept;
void NPN_ReleaseVariantValue(Library& library, NPVariant* variant) noexcept;
void NPN_SetException(Library& library, NPObject* object, const NPUTF8* message) noexcept;
void NPN_PushPopupsEnabledState(Library& library, NPP instance, NPBool enabled) noexcept;
void NPN_PopPopupsEnabledState(Library& library, NPP instance) noexcept;
bool NPN_Enumerate(Library& library, NPP instance, NPObject* object, NPIdentifier** identifiers,
                   uint32_t* count) noexcept;
// This is the only one that is neither traced nor guarded, because it may run on any of the
// plug-in's threads.
void NPN_PluginThreadAsyncCall(Library& library, NPP instance, void (*call)(void*),
                               void* data) noexcept;
bool NPN_Construct(Library& library, NPP instance, NPObject* object, const NPVariant* args,
                   uint32_t count, NPVariant* result) noexcept;
NPError NPN_GetValueForURL(Library& library, NPP instance, NPNURLVariable variable, const char* url,
                           char** value, uint32_t* length) noexcept;
NPError NPN_SetValueForURL(Library& library, NPP instance, NPNURLVariable variable, const char* url,
                           const char* value, uint32_t length) noexcept;
NPError NPN_GetAuthenticationInfo(Library& library, NPP instance, const char* protocol,
                                  const char* host, int32_t port, const char* scheme,
                                  const char* realm, char** user, uint32_t* userLength,
                                  char** password, uint32_t* passwordLength) noexcept;
// Answers timer 0 when the browser offers no timer entry.
uint32_t NPN_ScheduleTimer(Library& library, NPP instance, uint32_t interval, NPBool repeat,
                           NPN_TimerProc call) noexcept;
void NPN_UnscheduleTimer(Library& library, NPP instance, uint32_t timer) noexcept;
NPError NPN_PopUpContextMenu(Library& library, NPP instance, NPMenu* menu) noexcept;
NPBool NPN_ConvertPoint(Library& library, NPP instance, double sourceX, double sourceY,
                        NPCoordinateSpace sourceSpace, double* destX, double* destY,
                        NPCoordinateSpace destSpace) noexcept;
NPBool NPN_HandleEvent(Library& library, NPP instance, void* event, NPBool handled) noexcept;
NPBool NPN_UnfocusInstance(Library& library, NPP instance, NPFocusDirection direction) noexcept;
void NPN_URLRedirectResponse(Library& library, NPP instance, void* notifyData,
                             NPBool allow) noexcept;
NPError NPN_InitAsyncSurface(Library& library, NPP instance, NPSize* size, NPImageFormat format,
                             void* initData, NPAsyncSurface* surface) noexcept;
NPError NPN_FinalizeAsyncSurface(Library& library, NPP instance, NPAsyncSurface* surface) noexcept;
void NPN_SetCurrentAsyncSurface(Library& library, NPP instance, NPAsyncSurface* surface,
                                NPRect* changed) noexcept;

// The initializers are positional and must follow NPNetscapeFuncsLater's field order; several
// entries share one signature (NPN_HasProperty and NPN_HasMethod, for example), so a swap would
// still compile and send calls to the wrong function.
template <LibraryReach Reach>
NPNetscapeFuncsLater LaterForwardingFunctions() {
  // OfferBrowserTable pairs these slots with the browser's by byte offset, so this order must also
  // match the order of the browser's own table.
  return NPNetscapeFuncsLater{
      LibraryEntry<Reach, NPN_GetValue>::Call,
      LibraryEntry<Reach, NPN_SetValue>::Call,
      LibraryEntry<Reach, NPN_InvalidateRect>::Call,
      LibraryEntry<Reach, NPN_InvalidateRegion>::Call,
      LibraryEntry<Reach, NPN_ForceRedraw>::Call,
      LibraryEntry<Reach, NPN_GetStringIdentifier>::Call,
      LibraryEntry<Reach, NPN_GetStringIdentifiers>::Call,
      LibraryEntry<Reach, NPN_GetIntIdentifier>::Call,
      LibraryEntry<Reach, NPN_IdentifierIsString>::Call,
      LibraryEntry<Reach, NPN_UTF8FromIdentifier>::Call,
      LibraryEntry<Reach, NPN_IntFromIdentifier>::Call,
      LibraryEntry<Reach, NPN_CreateObject>::Call,
      LibraryEntry<Reach, NPN_RetainObject>::Call,
      LibraryEntry<Reach, NPN_ReleaseObject>::Call,
      LibraryEntry<Reach, NPN_Invoke>::Call,
      LibraryEntry<Reach, NPN_InvokeDefault>::Call,
      LibraryEntry<Reach, NPN_Evaluate>::Call,
      LibraryEntry<Reach, NPN_GetProperty>::Call,
      LibraryEntry<Reach, NPN_SetProperty>::Call,
      LibraryEntry<Reach, NPN_RemoveProperty>::Call,
      LibraryEntry<Reach, NPN_HasProperty>::Call,
      LibraryEntry<Reach, NPN_HasMethod>::Call,
      LibraryEntry<Reach, NPN_ReleaseVariantValue>::Call,
      LibraryEntry<Reach, NPN_SetException>::Call,
      LibraryEntry<Reach, NPN_PushPopupsEnabledState>::Call,
      LibraryEntry<Reach, NPN_PopPopupsEnabledState>::Call,
      LibraryEntry<Reach, NPN_Enumerate>::Call,
      LibraryEntry<Reach, NPN_PluginThreadAsyncCall>::Call,
      LibraryEntry<Reach, NPN_Construct>::Call,
      LibraryEntry<Reach, NPN_GetValueForURL>::Call,
      LibraryEntry<Reach, NPN_SetValueForURL>::Call,
      LibraryEntry<Reach, NPN_GetAuthenticationInfo>::Call,
      LibraryEntry<Reach, NPN_ScheduleTimer>::Call,
      LibraryEntry<Reach, NPN_UnscheduleTimer>::Call,
      LibraryEntry<Reach, NPN_PopUpContextMenu>::Call,
      LibraryEntry<Reach, NPN_ConvertPoint>::Call,
      LibraryEntry<Reach, NPN_HandleEvent>::Call,
      LibraryEntry<Reach, NPN_UnfocusInstance>::Call,
      LibraryEntry<Reach, NPN_URLRedirectResponse>::Call,
      LibraryEntry<Reach, NPN_InitAsyncSurface>::Call,
      LibraryEntry<Reach, NPN_FinalizeAsyncSurface>::Call,
      LibraryEntry<Reach, NPN_SetCurrentAsyncSurface>::Call,
  };
}

// Joins the 4.x forwarders and the later ones into one table, and it serves as the forwarders
// argument to OfferBrowserTable.
template <LibraryReach Reach>
NPNetscapeFuncsFull FullForwardingFunctions() {
  // Head first, then later: LaterEntriesOf and OfferBrowserTable both count the later entries as
  // coming straight after the 4.x table.
  return NPNetscapeFuncsFull{ForwardingFunctions<Reach>(), LaterForwardingFunctions<Reach>()};
}

// The browser's later entries as far as its table's size reaches; null beyond.
NPNetscapeFuncsLater LaterEntriesOf(const NPNetscapeFuncs& browser);
// The table a hosted plug-in gets: the 4.x entries as ever; of the later ones only those the
// browser offers, and the browser's size and version when its table reaches past the 4.x one.
void OfferBrowserTable(NPNetscapeFuncsFull& table, const NPNetscapeFuncsFull& forwarders,
                       const NPNetscapeFuncsLater& offered, const NPNetscapeFuncs& browser);

}  // namespace quorvex
