// The later calls a hosted plug-in makes on the browser, traced as the 4.x ones and passed on
// unchanged: in this process the plug-in's objects, identifiers and variants are the browser's
// own, so nothing needs translating.
#include "bridge/forwarding_later.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bridge/library.h"
#include "bridge/trace.h"
#include "bridge/trace_text.h"

namespace quorvex {
namespace {

// The call box and line (instance number only when a line needs it), then the browser's entry
// Field with the arguments; missing is the answer when the browser has no such entry or the
// library fails inside the call.
template <auto Field, typename Result, typename DetailedLine, typename... Arguments>
Result ToBrowser(Library& library, NPP instance, const char* name, DetailedLine&& detailed,
                 Result missing, Arguments... arguments) {
  // The lookup of the instance's number, the trace line and the browser call all run inside the
  // guard, so a failure in any of them makes the plug-in get missing rather than an exception
  // escaping a noexcept export.
  return GuardedExport(library, missing, [&]() -> Result {
    // The instance list is consulted only when a line will be logged and there is an instance;
    // calls that pass nullptr, such as the identifier calls, always trace number 0.
    uint32_t number = instance != nullptr && library.trace.Logging()
                          ? library.modules.LookUp(instance).number
                          : 0;
    // The line-building lambda is handed over uncalled, so its string is only built inside
    // Announce and not here on every call.
    AnnouncedCall call = Announce(library.trace, library.modules, kPluginCallTitle, instance,
                                  number, name, detailed);
    // Field is a pointer to a member of the browser's later table, so one template serves every
    // entry; the pointer is copied to a local before the test and the call.
    auto entry = library.browser.later.*Field;
    // The call has already been announced at this point, but no result is traced for it, and the
    // plug-in gets missing exactly as when the library fails.
    if (entry == nullptr) return missing;
    // The browser's answer passes through call.TraceResult, whose value is what the plug-in
    // receives, so a traced result and a returned one are the same.
    return call.TraceResult(entry(arguments...));
  });
}

// For calls without a result.
constexpr struct NoResult {
} kNone;
// Picked whenever kNone stands where missing would be: with no result there is nothing to fall
// back to, so GuardedExport is given only the body.
template <auto Field, typename DetailedLine, typename... Arguments>
void ToBrowser(Library& library, NPP instance, const char* name, DetailedLine&& detailed, NoResult,
               Arguments... arguments) {
  // As above, the lookup, the trace and the call share one guard.
  GuardedExport(library, [&] {
    uint32_t number = instance != nullptr && library.trace.Logging()
                          ? library.modules.LookUp(instance).number
                          : 0;
    Announce(library.trace, library.modules, kPluginCallTitle, instance, number, name, detailed);
    // When the browser lacks this entry, the call is announced and then dropped without anything
    // else happening.
    if (auto entry = library.browser.later.*Field) entry(arguments...);
  });
}

// The bare name: for calls whose arguments say nothing a reader of the log needs.
auto Bare(const char* name) {
  // Only the pointer is captured; every caller passes a string literal, which lives for the whole
  // program.
  return [name] { return std::string(name); };
}

// The leading space lets the text follow a name ending in a colon, so "NPN_RetainObject:" +
// Object(p) reads "NPN_RetainObject: Object=" followed by p in hex.
std::string Object(const NPObject* object) {
  return " Object=" + Hex(object);
}

// Same shape as Object, and chained after it for the property calls, giving "NPN_GetProperty:
// Object=… Identifier=…".
std::string Identifier(NPIdentifier identifier) {
  return " Identifier=" + Hex(identifier);
}

// The fallback for every call that answers an NPError.
constexpr NPError kError = NPERR_GENERIC_ERROR;

}  // namespace

// The instance is used twice: once to number the trace line and once as the browser's own first
// argument.
NPError NPN_GetValue(Library& library, NPP instance, NPNVariable variable, void* value) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::getvalue>(
      library, instance, "NPN_GetValue",
      [&] { return "NPN_GetValue: Variable=" + Decimal(variable); }, kError, instance, variable,
      value);
}

// The pointer is turned into uintptr_t and widened to uint64_t before Hex, so only its value is
// traced and the memory it points to is never read.
NPError NPN_SetValue(Library& library, NPP instance, NPPVariable variable, void* value) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::setvalue>(
      library, instance, "NPN_SetValue",
      [&] {
        return "NPN_SetValue: Variable=" + Decimal(variable) +
               " Value=" + Hex(uint64_t(reinterpret_cast<uintptr_t>(value)));
      },
      kError, instance, variable, value);
}

// Of the rectangle only its four edges are traced; the browser receives the same pointer
// unchanged.
void NPN_InvalidateRect(Library& library, NPP instance, NPRect* rect) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::invalidaterect>(
      library, instance, "NPN_InvalidateRect",
      [&] {
        // A null rectangle is still passed on, but it is traced as the bare name because there are
        // no edges to read.
        if (rect == nullptr) return std::string("NPN_InvalidateRect");
        return "NPN_InvalidateRect: Top=" + Decimal(rect->top) + " Left=" + Decimal(rect->left) +
               " Bottom=" + Decimal(rect->bottom) + " Right=" + Decimal(rect->right);
      },
      kNone, instance, rect);
}

// The region is a handle, so only its value in hex is logged.
void NPN_InvalidateRegion(Library& library, NPP instance, NPRegion region) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::invalidateregion>(
      library, instance, "NPN_InvalidateRegion",
      [&] { return "NPN_InvalidateRegion: Region=" + Hex(region); }, kNone, instance, region);
}

// With no arguments beyond the instance, the bare name is the whole line.
void NPN_ForceRedraw(Library& library, NPP instance) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::forceredraw>(library, instance, "NPN_ForceRedraw",
                                                Bare("NPN_ForceRedraw"), kNone, instance);
}

// Identifier calls have no instance, so they pass nullptr: no lookup is made and the line carries
// number 0; a null identifier is the answer when the browser has none.
NPIdentifier NPN_GetStringIdentifier(Library& library, const NPUTF8* name) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::getstringidentifier>(
      library, nullptr, "NPN_GetStringIdentifier",
      [&] { return "NPN_GetStringIdentifier: Name=" + Traced{name}; }, NPIdentifier(nullptr), name);
}

// Only the count is traced; the names array and the identifiers it fills go to the browser as
// given.
void NPN_GetStringIdentifiers(Library& library, const NPUTF8** names, int32_t count,
                              NPIdentifier* identifiers) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::getstringidentifiers>(
      library, nullptr, "NPN_GetStringIdentifiers",
      [&] { return "NPN_GetStringIdentifiers: Count=" + Decimal(count); }, kNone, names, count,
      identifiers);
}

NPIdentifier NPN_GetIntIdentifier(Library& library, int32_t value) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::getintidentifier>(
      library, nullptr, "NPN_GetIntIdentifier",
      [&] { return "NPN_GetIntIdentifier: Value=" + Decimal(value); }, NPIdentifier(nullptr),
      value);
}

// false stands in for every failure, so a missing entry reads the same as an identifier the
// browser calls a number.
bool NPN_IdentifierIsString(Library& library, NPIdentifier identifier) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::identifierisstring>(
      library, nullptr, "NPN_IdentifierIsString",
      [&] { return "NPN_IdentifierIsString:" + Identifier(identifier); }, false, identifier);
}

NPUTF8* NPN_UTF8FromIdentifier(Library& library, NPIdentifier identifier) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::utf8fromidentifier>(
      library, nullptr, "NPN_UTF8FromIdentifier",
      [&] { return "NPN_UTF8FromIdentifier:" + Identifier(identifier); },
      static_cast<NPUTF8*>(nullptr), identifier);
}

// The fallback 0 is also a valid integer identifier, so the plug-in cannot tell a failure from
// identifier 0.
int32_t NPN_IntFromIdentifier(Library& library, NPIdentifier identifier) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::intfromidentifier>(
      library, nullptr, "NPN_IntFromIdentifier",
      [&] { return "NPN_IntFromIdentifier:" + Identifier(identifier); }, int32_t(0), identifier);
}

// The class pointer is traced but not read; a null object is the answer when the browser cannot
// create one.
NPObject* NPN_CreateObject(Library& library, NPP instance, NPClass* objectClass) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::createobject>(
      library, instance, "NPN_CreateObject",
      [&] { return "NPN_CreateObject: Class=" + Hex(objectClass); },
      static_cast<NPObject*>(nullptr), instance, objectClass);
}

// The fallback is the object itself, so with no browser entry or a failed call the plug-in gets
// its own pointer back, and the browser's function has not been called.
NPObject* NPN_RetainObject(Library& library, NPObject* object) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::retainobject>(
      library, nullptr, "NPN_RetainObject", [&] { return "NPN_RetainObject:" + Object(object); },
      object, object);
}

void NPN_ReleaseObject(Library& library, NPObject* object) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::releaseobject>(
      library, nullptr, "NPN_ReleaseObject", [&] { return "NPN_ReleaseObject:" + Object(object); },
      kNone, object);
}

// Only the object, the method and the number of arguments are traced; the argument variants and
// the result are passed on without being read.
bool NPN_Invoke(Library& library, NPP instance, NPObject* object, NPIdentifier method,
                const NPVariant* args, uint32_t count, NPVariant* result) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::invoke>(
      library, instance, "NPN_Invoke",
      [&] {
        return "NPN_Invoke:" + Object(object) + Identifier(method) +
               " ArgCount=" + Decimal(int32_t(count));
      },
      false, instance, object, method, args, count, result);
}

// Like NPN_Invoke, but with no method identifier to trace.
bool NPN_InvokeDefault(Library& library, NPP instance, NPObject* object, const NPVariant* args,
                       uint32_t count, NPVariant* result) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::invokeDefault>(
      library, instance, "NPN_InvokeDefault",
      [&] {
        return "NPN_InvokeDefault:" + Object(object) + " ArgCount=" + Decimal(int32_t(count));
      },
      false, instance, object, args, count, result);
}

// An NPString's characters come with an explicit length, so the script is copied by UTF8Length
// into a std::string, whose c_str gives Traced a terminated string; a null script or null
// characters trace as empty.
bool NPN_Evaluate(Library& library, NPP instance, NPObject* object, NPString* script,
                  NPVariant* result) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::evaluate>(
      library, instance, "NPN_Evaluate",
      [&] {
        std::string text = script != nullptr && script->UTF8Characters != nullptr
                               ? std::string(script->UTF8Characters, script->UTF8Length)
                               : std::string();
        return "NPN_Evaluate:" + Object(object) + " Script=" + Traced{text.c_str()};
      },
      false, instance, object, script, result);
}

// The property calls differ only in their entry and their last argument; each one traces the
// object and the identifier and answers false on failure.
bool NPN_GetProperty(Library& library, NPP instance, NPObject* object, NPIdentifier name,
                     NPVariant* result) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::getproperty>(
      library, instance, "NPN_GetProperty",
      [&] { return "NPN_GetProperty:" + Object(object) + Identifier(name); }, false, instance,
      object, name, result);
}

bool NPN_SetProperty(Library& library, NPP instance, NPObject* object, NPIdentifier name,
                     const NPVariant* value) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::setproperty>(
      library, instance, "NPN_SetProperty",
      [&] { return "NPN_SetProperty:" + Object(object) + Identifier(name); }, false, instance,
      object, name, value);
}

bool NPN_RemoveProperty(Library& library, NPP instance, NPObject* object,
                        NPIdentifier name) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::removeproperty>(
      library, instance, "NPN_RemoveProperty",
      [&] { return "NPN_RemoveProperty:" + Object(object) + Identifier(name); }, false, instance,
      object, name);
}

bool NPN_HasProperty(Library& library, NPP instance, NPObject* object, NPIdentifier name) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::hasproperty>(
      library, instance, "NPN_HasProperty",
      [&] { return "NPN_HasProperty:" + Object(object) + Identifier(name); }, false, instance,
      object, name);
}

bool NPN_HasMethod(Library& library, NPP instance, NPObject* object, NPIdentifier name) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::hasmethod>(
      library, instance, "NPN_HasMethod",
      [&] { return "NPN_HasMethod:" + Object(object) + Identifier(name); }, false, instance, object,
      name);
}

// The variant's type is traced as a number, with -1 standing for a null variant, whose value is
// never read.
void NPN_ReleaseVariantValue(Library& library, NPVariant* variant) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::releasevariantvalue>(
      library, nullptr, "NPN_ReleaseVariantValue",
      [&] {
        return "NPN_ReleaseVariantValue: Type=" +
               Decimal(variant != nullptr ? int32_t(variant->type) : -1);
      },
      kNone, variant);
}

// The message is traced through Traced and passed on as the same pointer.
void NPN_SetException(Library& library, NPObject* object, const NPUTF8* message) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::setexception>(
      library, nullptr, "NPN_SetException",
      [&] { return "NPN_SetException:" + Object(object) + " Message=" + Traced{message}; }, kNone,
      object, message);
}

// Push and pop are forwarded one for one; nothing here keeps count of the pairing.
void NPN_PushPopupsEnabledState(Library& library, NPP instance, NPBool enabled) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::pushpopupsenabledstate>(
      library, instance, "NPN_PushPopupsEnabledState",
      [&] { return "NPN_PushPopupsEnabledState: Enabled=" + Decimal(enabled); }, kNone, instance,
      enabled);
}

void NPN_PopPopupsEnabledState(Library& library, NPP instance) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::poppopupsenabledstate>(
      library, instance, "NPN_PopPopupsEnabledState", Bare("NPN_PopPopupsEnabledState"), kNone,
      instance);
}

// Only the object is traced; the identifier array and count that the browser fills go back to the
// plug-in untouched.
bool NPN_Enumerate(Library& library, NPP instance, NPObject* object, NPIdentifier** identifiers,
                   uint32_t* count) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::enumerate>(
      library, instance, "NPN_Enumerate", [&] { return "NPN_Enumerate:" + Object(object); }, false,
      instance, object, identifiers, count);
}

// Made from any of the plug-in's threads: the browser queues the call to its own thread.
// Made from the plug-in's own threads, where the instance list and the trace, which belong to the
// browser's thread, must not be touched: passed straight on to the browser, whose function may be
// called from any thread, and not traced.
void NPN_PluginThreadAsyncCall(Library& library, NPP instance, void (*call)(void*),
                               void* data) noexcept {
  // This entry skips ToBrowser, so it has neither a trace line nor the guard: it is only the
  // browser's entry, called if there is one, with the same three arguments.
  if (auto entry = library.browser.later.pluginthreadasynccall) entry(instance, call, data);
}

// Traced like NPN_InvokeDefault; the new object comes back through result.
bool NPN_Construct(Library& library, NPP instance, NPObject* object, const NPVariant* args,
                   uint32_t count, NPVariant* result) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::construct>(
      library, instance, "NPN_Construct",
      [&] { return "NPN_Construct:" + Object(object) + " ArgCount=" + Decimal(int32_t(count)); },
      false, instance, object, args, count, result);
}

// Only the variable and the URL are traced; the value and length the browser writes back are not.
NPError NPN_GetValueForURL(Library& library, NPP instance, NPNURLVariable variable, const char* url,
                           char** value, uint32_t* length) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::getvalueforurl>(
      library, instance, "NPN_GetValueForURL",
      [&] { return "NPN_GetValueForURL: Variable=" + Decimal(variable) + " URL=" + Traced{url}; },
      kError, instance, variable, url, value, length);
}

// The length is traced in hex, while the value bytes are not traced at all.
NPError NPN_SetValueForURL(Library& library, NPP instance, NPNURLVariable variable, const char* url,
                           const char* value, uint32_t length) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::setvalueforurl>(
      library, instance, "NPN_SetValueForURL",
      [&] {
        return "NPN_SetValueForURL: Variable=" + Decimal(variable) + " URL=" + Traced{url} +
               " Len=" + Hex(length);
      },
      kError, instance, variable, url, value, length);
}

// Scheme and realm are not traced, and neither are the user and password buffers the browser
// fills, so no credentials reach the log.
NPError NPN_GetAuthenticationInfo(Library& library, NPP instance, const char* protocol,
                                  const char* host, int32_t port, const char* scheme,
                                  const char* realm, char** user, uint32_t* userLength,
                                  char** password, uint32_t* passwordLength) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::getauthenticationinfo>(
      library, instance, "NPN_GetAuthenticationInfo",
      [&] {
        return "NPN_GetAuthenticationInfo: Protocol=" + Traced{protocol} + " Host=" + Traced{host} +
               " Port=" + Decimal(port);
      },
      kError, instance, protocol, host, port, scheme, realm, user, userLength, password,
      passwordLength);
}

// A timer number of 0 is the answer when the browser has no timers or the call fails.
uint32_t NPN_ScheduleTimer(Library& library, NPP instance, uint32_t interval, NPBool repeat,
                           NPN_TimerProc call) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::scheduletimer>(
      library, instance, "NPN_ScheduleTimer",
      [&] {
        return "NPN_ScheduleTimer: Interval=" + Decimal(int32_t(interval)) +
               " Repeat=" + Decimal(repeat);
      },
      uint32_t(0), instance, interval, repeat, call);
}

// The timer number is cast to int32_t for Decimal, so its bits are logged unchanged.
void NPN_UnscheduleTimer(Library& library, NPP instance, uint32_t timer) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::unscheduletimer>(
      library, instance, "NPN_UnscheduleTimer",
      [&] { return "NPN_UnscheduleTimer: Timer=" + Decimal(int32_t(timer)); }, kNone, instance,
      timer);
}

NPError NPN_PopUpContextMenu(Library& library, NPP instance, NPMenu* menu) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::popupcontextmenu>(
      library, instance, "NPN_PopUpContextMenu",
      [&] { return "NPN_PopUpContextMenu: Menu=" + Hex(menu); }, kError, instance, menu);
}

// Only the two coordinate spaces are traced; the coordinates and the output pointers go straight
// to the browser.
NPBool NPN_ConvertPoint(Library& library, NPP instance, double sourceX, double sourceY,
                        NPCoordinateSpace sourceSpace, double* destX, double* destY,
                        NPCoordinateSpace destSpace) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::convertpoint>(
      library, instance, "NPN_ConvertPoint",
      [&] {
        return "NPN_ConvertPoint: From=" + Decimal(sourceSpace) + " To=" + Decimal(destSpace);
      },
      NPBool(0), instance, sourceX, sourceY, sourceSpace, destX, destY, destSpace);
}

// The event is opaque here and is passed on unread; only the handled flag is traced.
NPBool NPN_HandleEvent(Library& library, NPP instance, void* event, NPBool handled) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::handleevent>(
      library, instance, "NPN_HandleEvent",
      [&] { return "NPN_HandleEvent: Handled=" + Decimal(handled); }, NPBool(0), instance, event,
      handled);
}

NPBool NPN_UnfocusInstance(Library& library, NPP instance, NPFocusDirection direction) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::unfocusinstance>(
      library, instance, "NPN_UnfocusInstance",
      [&] { return "NPN_UnfocusInstance: Direction=" + Decimal(direction); }, NPBool(0), instance,
      direction);
}

void NPN_URLRedirectResponse(Library& library, NPP instance, void* notifyData,
                             NPBool allow) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::urlredirectresponse>(
      library, instance, "NPN_URLRedirectResponse",
      [&] { return "NPN_URLRedirectResponse: Allow=" + Decimal(allow); }, kNone, instance,
      notifyData, allow);
}

// Only the image format is traced; size, init data and the surface the browser fills are passed on
// as pointers.
NPError NPN_InitAsyncSurface(Library& library, NPP instance, NPSize* size, NPImageFormat format,
                             void* initData, NPAsyncSurface* surface) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::initasyncsurface>(
      library, instance, "NPN_InitAsyncSurface",
      [&] { return "NPN_InitAsyncSurface: Format=" + Decimal(format); }, kError, instance, size,
      format, initData, surface);
}

NPError NPN_FinalizeAsyncSurface(Library& library, NPP instance, NPAsyncSurface* surface) noexcept {
  return ToBrowser<&NPNetscapeFuncsLater::finalizeasyncsurface>(
      library, instance, "NPN_FinalizeAsyncSurface",
      [&] { return "NPN_FinalizeAsyncSurface: Surface=" + Hex(surface); }, kError, instance,
      surface);
}

// The surface pointer is traced, while the changed rectangle is passed on unread.
void NPN_SetCurrentAsyncSurface(Library& library, NPP instance, NPAsyncSurface* surface,
                                NPRect* changed) noexcept {
  ToBrowser<&NPNetscapeFuncsLater::setcurrentasyncsurface>(
      library, instance, "NPN_SetCurrentAsyncSurface",
      [&] { return "NPN_SetCurrentAsyncSurface: Surface=" + Hex(surface); }, kNone, instance,
      surface, changed);
}

namespace {

// Every later entry is one pointer: the slots at the same place in two tables correspond.
using Slot = void (*)();
// The 4.x table's size, after which a browser table that reports a larger size holds later
// entries.
constexpr size_t kHeadSize = sizeof(NPNetscapeFuncs);

// How many bytes of later entries the browser's table reaches that ours holds too.
size_t LaterReach(const NPNetscapeFuncs& browser) {
  // A browser whose table is no larger than the 4.x one offers no later entries.
  if (browser.size <= kHeadSize) return 0;
  // The browser's reach is clamped to our own full table, so no offset past NPNetscapeFuncsLater
  // is ever read or written.
  size_t reach = std::min<size_t>(browser.size, sizeof(NPNetscapeFuncsFull)) - kHeadSize;
  // Rounded down to whole slots: with 8-byte slots and a browser size of kHeadSize + 13, reach
  // goes from 13 to 8, which is exactly one entry.
  return reach - reach % sizeof(Slot);
}

}  // namespace

// Reads the browser's table as a full one, but copies only the reach bytes of later entries into a
// zeroed table, so every slot beyond the browser's size stays null.
NPNetscapeFuncsLater LaterEntriesOf(const NPNetscapeFuncs& browser) {
  NPNetscapeFuncsLater later{};
  // Only the first LaterReach bytes after the head are touched through this view, and those lie
  // inside the size the browser reported.
  const auto* full = reinterpret_cast<const NPNetscapeFuncsFull*>(&browser);
  memcpy(&later, &full->later, LaterReach(browser));
  return later;
}

// Builds the plug-in's table in place: our 4.x forwarders unchanged, then a later forwarder in
// each slot, within the browser's reach, where offered is not null.
void OfferBrowserTable(NPNetscapeFuncsFull& table, const NPNetscapeFuncsFull& forwarders,
                       const NPNetscapeFuncsLater& offered, const NPNetscapeFuncs& browser) {
  // Copying every forwarder first fills the head, including the 4.x size and version that
  // ForwardingFunctions set.
  table = forwarders;
  // Clearing every later slot means any entry not copied back below stays null for the plug-in.
  table.later = NPNetscapeFuncsLater{};
  const size_t reach = LaterReach(browser);
  // With no reach, the plug-in gets only the 4.x entries, and the head's size and version from the
  // forwarders are kept.
  if (reach == 0) return;
  for (size_t at = 0; at < reach; at += sizeof(Slot)) {
    Slot theirs;
    // The slot is read by byte offset with memcpy because the loop addresses slots by position,
    // not by field name.
    memcpy(&theirs, reinterpret_cast<const char*>(&offered) + at, sizeof theirs);
    // A slot the browser leaves null stays null, so the plug-in sees that call as absent rather
    // than getting a forwarder that could only give back the fallback.
    if (theirs == nullptr) continue;
    // The forwarder is taken from the same offset, so it serves the same call as the browser's
    // slot.
    memcpy(reinterpret_cast<char*>(&table.later) + at,
           reinterpret_cast<const char*>(&forwarders.later) + at, sizeof(Slot));
  }
  // The size reported covers every slot up to reach, even ones left null, e.g. kHeadSize + 8 for
  // one slot; the result is stored as uint16_t.
  table.head.size = uint16_t(kHeadSize + reach);
  // The plug-in sees the browser's version number, not ours, once the table reaches past the 4.x
  // one.
  table.head.version = browser.version;
}

}  // namespace quorvex
