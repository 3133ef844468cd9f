// The later calls the browser makes on an instance, traced as the 4.x ones and passed on to the
// hosted plug-in's entry. A settings instance and a plug-in without the entry answer as a plug-in
// that does not know the call.
#include "bridge/browser_calls_later.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/library.h"
#include "bridge/module_call.h"
#include "bridge/trace.h"
#include "bridge/trace_text.h"

namespace quorvex {
namespace {

// The call box and line, then the module's later entry Field with the instance in front of the
// arguments, pinned and guarded; unanswered where nothing takes the call or the module faulted.
template <auto Field, typename Result, typename DetailedLine, typename... Arguments>
Result ToPlugin(Library& library, NPP instance, const char* name, DetailedLine&& detailed,
                Result unanswered, Arguments... arguments) {
  // Everything from the lookup to the result line runs inside GuardedExport, so a C++ exception
  // thrown by the lookup, the trace or the entry ends as unanswered and never unwinds into the
  // browser's code.
  return GuardedExport(library, unanswered, [&]() -> Result {
    ServedInstance served = library.modules.LookUp(instance);
    AnnouncedCall call = Announce(library.trace, library.modules, kBrowserCallTitle, instance,
                                  served.number, name, detailed);
    LoadedModule* module = served.module;
    // Unlike PassOn for the 4.x calls, there is no settings-object method to fall back on, so an
    // instance no record serves and a settings instance end the same way.
    if (module == nullptr || module->IsSettings()) return unanswered;
    // LaterEntries holds only what the module's own table size covered when LaterEntriesClaimed
    // read it, so an entry past that size reads as null here even if the module defines the
    // function.
    auto entry = module->LaterEntries.*Field;
    if (entry == nullptr) return unanswered;
    // The pin lives until this lambda returns, so it covers both CallIntoModule and the result
    // line written from the module's answer.
    ModulePin pin(library, *module);
    // Preset so result holds a defined value before the lambda assigns it; if CallIntoModule
    // reports a fault, the next lines return unanswered and this value is not used.
    Result result = unanswered;
    if (!CallIntoModule(library, *module, {name, instance},
                        [&] { result = entry(instance, arguments...); }))
      return unanswered;
    // TraceResult writes the result line and hands the result back; a faulted call returns before
    // this and gets no result line.
    return call.TraceResult(result);
  });
}

// The same path as ToPlugin for entries with no result: a missing module, a settings instance, a
// missing entry or a fault simply ends the call, and no result line is written.
template <auto Field, typename DetailedLine, typename... Arguments>
void ToPluginWithoutResult(Library& library, NPP instance, const char* name,
                           DetailedLine&& detailed, Arguments... arguments) {
  GuardedExport(library, [&] {
    ServedInstance served = library.modules.LookUp(instance);
    Announce(library.trace, library.modules, kBrowserCallTitle, instance, served.number, name,
             detailed);
    LoadedModule* module = served.module;
    if (module == nullptr || module->IsSettings()) return;
    auto entry = module->LaterEntries.*Field;
    if (entry == nullptr) return;
    ModulePin pin(library, *module);
    CallIntoModule(library, *module, {name, instance}, [&] { entry(instance, arguments...); });
  });
}

}  // namespace

// NPERR_GENERIC_ERROR is what the browser gets when no plug-in entry answers, for example when a
// settings instance is asked for a variable.
NPError NPP_GetValue(Library& library, NPP instance, NPPVariable variable, void* value) noexcept {
  return ToPlugin<&NPPluginFuncsLater::getvalue>(
      library, instance, "NPP_GetValue",
      [&] { return "NPP_GetValue: Variable=" + Decimal(variable); }, NPError(NPERR_GENERIC_ERROR),
      variable, value);
}

// The value is traced as its pointer widened to 64 bits, since the pointer may stand for a plain
// integer or flag depending on the variable.
NPError NPP_SetValue(Library& library, NPP instance, NPNVariable variable, void* value) noexcept {
  return ToPlugin<&NPPluginFuncsLater::setvalue>(
      library, instance, "NPP_SetValue",
      [&] {
        return "NPP_SetValue: Variable=" + Decimal(variable) +
               " Value=" + Hex(uint64_t(reinterpret_cast<uintptr_t>(value)));
      },
      NPError(NPERR_GENERIC_ERROR), variable, value);
}

// NPBool(0) is the answer whenever nothing takes the call or the module faults, so the browser is
// told the plug-in did not take the focus.
NPBool NPP_GotFocus(Library& library, NPP instance, NPFocusDirection direction) noexcept {
  return ToPlugin<&NPPluginFuncsLater::gotfocus>(
      library, instance, "NPP_GotFocus",
      [&] { return "NPP_GotFocus: Direction=" + Decimal(direction); }, NPBool(0), direction);
}

void NPP_LostFocus(Library& library, NPP instance) noexcept {
  ToPluginWithoutResult<&NPPluginFuncsLater::lostfocus>(
      library, instance, "NPP_LostFocus", [] { return std::string("NPP_LostFocus"); });
}

void NPP_URLRedirectNotify(Library& library, NPP instance, const char* url, int32_t status,
                           void* notifyData) noexcept {
  ToPluginWithoutResult<&NPPluginFuncsLater::urlredirectnotify>(
      library, instance, "NPP_URLRedirectNotify",
      [&] { return "NPP_URLRedirectNotify: URL=" + Traced{url} + " Status=" + Decimal(status); },
      url, status, notifyData);
}

// The answer starts as NPERR_NO_ERROR and is replaced by every module error in turn, so the last
// failing module's error wins; with modules answering no error, a generic error and no error, the
// browser gets the generic error, and with no module to ask it gets NPERR_NO_ERROR.
NPError NPP_ClearSiteData(Library& library, const char* site, uint64_t flags,
                          uint64_t maxAge) noexcept {
  return GuardedExport(library, NPError(NPERR_GENERIC_ERROR), [&]() -> NPError {
    // A null instance and number 0, because this call belongs to no instance.
    AnnouncedCall call =
        Announce(library.trace, library.modules, kBrowserCallTitle, nullptr, 0, "NPP_ClearSiteData",
                 [&] { return "NPP_ClearSiteData: Site=" + Traced{site}; });
    NPError answer = NPERR_NO_ERROR;
    // A module released inside the call leaves the list: walk a copy of the pointers, pinned.
    std::vector<LoadedModule*> modules;
    // The pointers are copied before any module is entered, so releasing a module during the loop
    // cannot shift the list being walked.
    for (const auto& module : library.modules.Modules()) modules.push_back(module.get());
    for (LoadedModule* module : modules) {
      auto entry = module->LaterEntries.clearsitedata;
      // Settings modules, modules not yet marked Initialised and modules without the entry are
      // skipped and do not touch the answer.
      if (module->IsSettings() || !module->Initialised || entry == nullptr) continue;
      ModulePin pin(library, *module);
      // Preset to an error so that a module faulting inside CallIntoModule, which never assigns
      // error, counts as a failure.
      NPError error = NPERR_GENERIC_ERROR;
      // The call site carries only a name, since there is no instance to pass.
      CallIntoModule(library, *module, {"NPP_ClearSiteData"},
                     [&] { error = entry(site, flags, maxAge); });
      if (error != NPERR_NO_ERROR) answer = error;
    }
    return call.TraceResult(answer);
  });
}

// The call is traced and then always answered with nullptr; no module's entry is called.
char** NPP_GetSitesWithData(Library& library) noexcept {
  return GuardedExport(library, static_cast<char**>(nullptr), [&]() -> char** {
    Announce(library.trace, library.modules, kBrowserCallTitle, nullptr, 0, "NPP_GetSitesWithData",
             [] { return std::string("NPP_GetSitesWithData"); });
    return nullptr;
  });
}

// Takes the same route as NPP_LostFocus: only the instance is passed on.
void NPP_DidComposite(Library& library, NPP instance) noexcept {
  ToPluginWithoutResult<&NPPluginFuncsLater::didComposite>(
      library, instance, "NPP_DidComposite", [] { return std::string("NPP_DidComposite"); });
}

// Copies as many later entries as the module's size reaches beyond the 4.x part, capped at the
// whole table and rounded down to whole pointers; with 4-byte pointers, a size 10 bytes past
// NPPluginFuncs gives a reach of 10, copies 8 bytes (two entries) and leaves the rest null.
NPPluginFuncsLater LaterEntriesClaimed(const NPPluginFuncsFull& table) {
  NPPluginFuncsLater later{};
  const size_t head = sizeof(NPPluginFuncs);
  // A size at or below the 4.x part claims no later entries, so every one stays null.
  if (table.head.size <= head) return later;
  // The cap keeps the copy inside NPPluginFuncsFull when a module answers a size larger than this
  // library knows.
  size_t reach = std::min<size_t>(table.head.size, sizeof table) - head;
  memcpy(&later, &table.later, reach - reach % sizeof(void*));
  return later;
}

// At least the whole 4.x part is written even when the browser's size is smaller, and beyond it
// only whole pointer-sized entries up to the smaller of the browser's size and the library's full
// table.
void FillBrowserPluginTable(NPPluginFuncs& table, const NPPluginFuncsFull& functions) {
  const uint16_t size = table.size;
  size_t filled = sizeof(NPPluginFuncs);
  if (size > filled) {
    // Whole entries only.
    size_t later = std::min<size_t>(size, sizeof functions) - filled;
    filled += later - later % sizeof(void*);
  }
  memcpy(&table, &functions, filled);
  // The copy overwrote size with the library's own, so the browser's value is put back.
  table.size = size;
}

}  // namespace quorvex
