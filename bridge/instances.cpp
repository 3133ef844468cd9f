/*
 * NPP_New decides what serves a new browser instance. Without a LOAD setting, a null type or the
 * library's own type gets a settings instance. Otherwise FindModuleForType finds or loads a Win32
 * module, and StartInModule initialises it if it was newly loaded and calls its NPP_New under the
 * fault guard while a pin holds it. A module that cannot serve or that refuses the instance gives
 * way to a settings instance when LoadSettingsOnError allows. NPP_Destroy looks up the serving
 * record and either destroys the settings object with its record, or calls the module's
 * NPP_Destroy and releases the module once its last instance is gone.
 */
#include "bridge/instances.h"

#include <optional>
#include <string>

#include "bridge/library.h"
#include "bridge/module_call.h"
#include "bridge/module_loader.h"
#include "bridge/runtime_error.h"
#include "bridge/trace.h"
#include "bridge/trace_text.h"
#include "registry/message.h"
#include "registry/os2_path.h"

namespace quorvex {
namespace {

// Compared without regard to letter case, so "PLUGIN/WIN32" also asks for a settings instance.
constexpr const char* kOwnType = "plugin/win32";

// The call line (and argument lines) of NPP_New, numbered with the number the instance gets.
void TraceNppNew(Library& library, NPMIMEType type, uint16_t mode, int16_t argc, char* argn[],
                 char* argv[]) {
  Trace& trace = library.trace;
  trace.ShowCall(kBrowserCallTitle, "NPP_New");
  if (!trace.Logging()) return;
  if (!trace.Detailed()) {
    library.LogLine("NPP_New");
    return;
  }
  // Not yet assigned: AddInstance hands out this same value next, so the call line shows the
  // number the instance will carry.
  uint32_t number = library.modules.NextInstanceId();
  trace.Write(std::to_string(number) + ") NPP_New: PlugInType=" + Traced{type} +
              " Mode=" + Hex(uint32_t(mode)) + " ArgC=" + Decimal(argc));
  trace.EndLine();
  // A zero or negative argc writes no argument lines.
  for (int i = 0; i < argc; ++i) {
    trace.WriteContinuationIndent(number);
    // Either array may be null; its entries are then traced as null rather than read.
    trace.Write("ArgN=" + Traced{argn ? argn[i] : nullptr} +
                " ArgV=" + Traced{argv ? argv[i] : nullptr});
    trace.EndLine();
  }
}

// The factory's object is owned by a new record without a module name, which is what makes
// IsSettings true for it.
NPError CreateSettingsInstance(Library& library, NPMIMEType type, NPP instance, uint16_t mode,
                               int16_t argc, char* argn[], char* argv[], NPSavedData* saved) {
  if (library.settingsFactory == nullptr) {
    if (library.configuration.ShowErrors)
      ShowMessage(kMessageTitle, "Quorvex Plug-in Settings not implemented");
    return NPERR_MODULE_LOAD_FAILED_ERROR;
  }
  int16_t error = 0;
  std::unique_ptr<SettingsObject> object(
      library.settingsFactory->Create(&error, type, instance, mode, argc, argn, argv, saved));
  // A nonzero error counts as failure even when an object came back; the unique_ptr then deletes
  // that object.
  if (object == nullptr || error != 0) {
    std::string line = "Quorvex settings failed!";
    if (object == nullptr) line += " App=NULL";
    // A null object with no error code still reports a failure, as NPERR_MODULE_LOAD_FAILED_ERROR.
    if (error == 0) error = NPERR_MODULE_LOAD_FAILED_ERROR;
    // Sign-extended first, so a negative error such as -1 shows all 32 bits set.
    line += " Error=" + Hex(uint32_t(int32_t(error)));
    if (library.configuration.ShowErrors) ShowMessage(kMessageTitle, "Quorvex settings failed!");
    library.LogLine(line);
    return error;
  }
  library.LogLine("Quorvex settings loaded");
  TraceNppNew(library, type, mode, argc, argn, argv);
  // pdata points at the object while the record keeps ownership; NPP_Destroy clears it again.
  if (instance != nullptr) instance->pdata = object.get();
  auto record = std::make_unique<LoadedModule>();
  record->Settings = std::move(object);
  library.modules.AddInstance(library.modules.Add(std::move(record)), instance);
  library.registration.LoadRegistration(true);
  return NPERR_NO_ERROR;
}

// No Win32 plug-in can serve the instance: the library's own window takes its place.
NPError FallBack(Library& library, NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                 char* argn[], char* argv[], NPSavedData* saved) {
  // Without LoadSettingsOnError, the browser gets the load failure instead of a settings window.
  if (!library.configuration.LoadSettingsOnError) return NPERR_MODULE_LOAD_FAILED_ERROR;
  library.LogLine("Loading Quorvex plug-in");
  return CreateSettingsInstance(library, type, instance, mode, argc, argn, argv, saved);
}

// Starts the instance in its module: NPERR_NO_ERROR once registered, the hosted NPP_New's error
// (NPERR_GENERIC_ERROR for a fault), or none when the module cannot serve at all. The module is
// pinned meanwhile, so that a release asked for from inside its code waits until it returns; a
// release is over when this returns.
std::optional<NPError> StartInModule(Library& library, LoadedModule& module, bool newlyLoaded,
                                     NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                                     char* argn[], char* argv[], NPSavedData* saved) {
  ModulePin pin(library, module);
  if (newlyLoaded && !InitialiseModule(library, module)) {
    // With the pin held, ReleaseModule only records a deferred release, unless the module is
    // cached; the pin's destructor carries it out as this function returns.
    ReleaseIfIdle(library, module);
    return std::nullopt;
  }
  NPP_NewProc entry = module.Entries.newp;
  if (entry == nullptr) {
    // The missing entry is logged with the number the instance would have received.
    library.LogLine(std::to_string(library.modules.NextInstanceId()) + ") NPP_New not found!");
    ReleaseIfIdle(library, module);
    return std::nullopt;
  }
  TraceNppNew(library, type, mode, argc, argn, argv);
  NPError result = NPERR_NO_ERROR;
  // A fault or an unavailable host makes this false. The CallSite's true flag numbers the fault
  // line as the new instance, which is not registered yet.
  if (!CallIntoModule(library, module, {"NPP_New", nullptr, true},
                      [&] { result = entry(type, instance, mode, argc, argn, argv, saved); })) {
    ReleaseIfIdle(library, module);
    return NPERR_GENERIC_ERROR;
  }
  uint32_t number = library.modules.NextInstanceId();
  if (result == NPERR_NO_ERROR) {
    if (library.trace.ResultsWanted()) library.trace.WriteResultNumber(0, number);
    // Only an accepted instance is registered, so a refused one never becomes reachable through
    // LookUp.
    library.modules.AddInstance(module, instance);
    return NPERR_NO_ERROR;
  }
  library.LogLine(std::to_string(number) +
                  ") NPP_New failed! Error: " + Hex(uint32_t(int32_t(result))));
  ReleaseIfIdle(library, module);
  return result;
}

}  // namespace

NPError NPP_New(Library& library, NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                char* argn[], char* argv[], NPSavedData* saved) noexcept {
  return GuardedExport(library, NPError(NPERR_GENERIC_ERROR), [&]() -> NPError {
    if (!library.configuration.Load && (type == nullptr || EqualIgnoringCase(type, kOwnType)))
      return CreateSettingsInstance(library, type, instance, mode, argc, argn, argv, saved);

    FoundModule found = FindModuleForType(library, type);
    if (found.module == nullptr)
      return FallBack(library, type, instance, mode, argc, argn, argv, saved);
    std::optional<NPError> started = StartInModule(library, *found.module, found.newlyLoaded, type,
                                                   instance, mode, argc, argn, argv, saved);
    // No result means the module could not serve at all, which is handled the same as finding no
    // module.
    if (!started) return FallBack(library, type, instance, mode, argc, argn, argv, saved);
    // The module has already been released if idle, so the settings instance replaces it outright;
    // otherwise the module's own error reaches the browser.
    if (*started != NPERR_NO_ERROR && library.configuration.LoadSettingsOnError)
      return CreateSettingsInstance(library, type, instance, mode, argc, argn, argv, saved);
    return *started;
  });
}

NPError NPP_Destroy(Library& library, NPP instance, NPSavedData** save) noexcept {
  return GuardedExport(library, NPError(NPERR_GENERIC_ERROR), [&]() -> NPError {
    // A copy of the look-up, so later calls that change the module list cannot invalidate it.
    ServedInstance served = library.modules.LookUp(instance);
    AnnouncedCall call =
        Announce(library.trace, library.modules, kBrowserCallTitle, instance, served.number,
                 "NPP_Destroy", [] { return std::string("NPP_Destroy"); });
    LoadedModule* module = served.module;
    // An instance that no record serves, including null, is treated as already gone.
    if (module == nullptr) return NPERR_NO_ERROR;
    if (module->IsSettings()) {
      // A record whose object was disowned has no object to destroy and reports success.
      NPError result = module->Settings ? module->Settings->Destroy(save) : NPError(NPERR_NO_ERROR);
      module->Settings.reset();
      if (instance != nullptr) instance->pdata = nullptr;
      library.modules.RemoveInstance(*module, instance);
      library.modules.Remove(*module);
      library.LogLine("Quorvex settings destroyed");
      return result;
    }
    NPError result = NPERR_NO_ERROR;
    {
      // The pin ends with this block, before result is returned, so any release deferred during
      // the call has run by then, and the module is not touched after the block.
      ModulePin pin(library, *module);
      // A module that faulted has no entries left: its instances go without a call into it.
      if (NPP_DestroyProc entry = module->Entries.destroy) {
        if (CallIntoModule(library, *module, {"NPP_Destroy", instance},
                           [&] { result = entry(instance, save); })) {
          // The result is traced only when the call returned; a faulted call has already been
          // reported by CallIntoModule.
          call.TraceResult(result);
        } else {
          result = NPERR_GENERIC_ERROR;
        }
      }
      // Released here, or by the pin when a call into the module is still on the stack.
      if (library.modules.RemoveInstance(*module, instance) == 0)
        ReleaseModule(library, *module, false);
    }
    return result;
  });
}

}  // namespace quorvex
