/*
 * Completes releases that were deferred while a module was pinned, marks faulted modules and
 * reports them, and writes call-failure lines with the prefix of the affected instance.
 */
#include "bridge/module_call.h"

#include <string>

#include "bridge/library.h"
#include "bridge/module_loader.h"
#include "bridge/runtime_error.h"
#include "registry/message.h"

namespace quorvex {

ModulePin::~ModulePin() {
  // Only the outermost pin, and only one with a deferred release waiting, goes on from here.
  if (--module_.Pins > 0 || !module_.DeferredRelease) return;
  bool forced = *module_.DeferredRelease;
  // Cleared before releasing; with Pins now 0, ReleaseModule acts at once instead of deferring
  // again.
  module_.DeferredRelease.reset();
  GuardedExport(library_, [&] {
    if (forced) {
      ReleaseModule(library_, module_, true);
      // A forced ReleaseModule frees the module but keeps its record, so the record is removed
      // here.
      library_.modules.Remove(module_);
    } else if (module_.Instances.empty()) {
      ReleaseModule(library_, module_, false);
    }
  });
}

void NoteModuleFault(LoadedModule& module, const CallSite& site) noexcept {
  module.Faulted = true;
  // Cleared entries make later calls find null entry points, so the module is never entered again.
  module.Entries = NPPluginFuncs{};
  module.LaterEntries = NPPluginFuncsLater{};
  module.UnreportedFault.emplace(site.name, site.instance);
}

namespace {

// The line, with the instance prefix of the call, and with SHOWERRORS the same text in a box.
void ReportCallFailure(Library& library, const CallSite& site, const std::string& text) {
  if (library.trace.Logging()) {
    if (site.numberedAsNew) {
      // An instance that is not yet registered shows the number NextInstanceId says it would get.
      library.trace.Write(std::to_string(library.modules.NextInstanceId()) + ") ");
    } else {
      // Looked up when the line is written; an instance destroyed by the call gets number 0.
      library.trace.WriteInstancePrefix(library.modules.LookUp(site.instance).number);
    }
    library.trace.Write(text);
    library.trace.EndLine();
  }
  if (library.configuration.ShowErrors) ShowMessage(kMessageTitle, text);
}

}  // namespace

void ReportHostUnavailable(Library& library, const LoadedModule& module,
                           const CallSite& site) noexcept {
  GuardedExport(library, [&] {
    ReportCallFailure(library, site,
                      "Can't start the Win32 host of " + module.Name.value_or(std::string()) +
                          ": " + Os2QueryHostProblem());
  });
}

void ReportModuleFault(Library& library, LoadedModule& module, const CallSite& site) noexcept {
  module.Faulted = true;
  module.Entries = NPPluginFuncs{};
  module.LaterEntries = NPPluginFuncsLater{};
  GuardedExport(library, [&] {
    // Remembered by path, so that LoadModuleByPath refuses to load this file again.
    if (module.Name) library.faultedModules.Remember(*module.Name);
    std::string text =
        std::string("Exception in ") + site.name + " of " + module.Name.value_or(std::string());
    ReportCallFailure(library, site, text);
  });
}

}  // namespace quorvex
