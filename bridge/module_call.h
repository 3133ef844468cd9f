// Every call into a hosted module goes through here: the module is pinned while its code is on
// the stack, the call runs under the platform's fault guard, and a module that faulted is
// reported and never entered again.
#pragma once

#include <exception>

#include "bridge/module_list.h"
#include "npapi/npapi.h"
#include "platform/os2/os2ext.h"

namespace quorvex {

struct Library;

// Keeps a module loaded, and its record alive, while a call into it is on the stack. A release
// asked for meanwhile (the last other instance destroyed from inside the call, or the library's
// NP_Shutdown) is carried out when the outermost pin goes.
class ModulePin {
 public:
  ModulePin(Library& library, LoadedModule& module) : library_(library), module_(module) {
    ++module_.Pins;
  }
  ~ModulePin();
  ModulePin(const ModulePin&) = delete;
  ModulePin& operator=(const ModulePin&) = delete;

 private:
  Library& library_;
  LoadedModule& module_;
};

// Where a call goes in: the entry's name, and the instance whose prefix the fault line carries
// (null for none), looked up when the line is written, since the call may have destroyed it.
struct CallSite {
  const char* name;
  NPP instance = nullptr;
  // NPP_New: the instance is not registered yet; its line carries the number it would get, also
  // without SHOWPLUGINID.
  bool numberedAsNew = false;
};

// The line "Exception in <call> of <module path>" (with the instance prefix) and, with
// SHOWERRORS, the same text in a box; the module is marked faulted and its entries are dropped,
// so that its instances answer as for missing entries from now on, and its file is remembered so
// that no later instance loads it again.
void ReportModuleFault(Library& library, LoadedModule& module, const CallSite& site) noexcept;

// Marks the module faulted by the call at site; the report waits for the outermost call.
void NoteModuleFault(LoadedModule& module, const CallSite& site) noexcept;

// The line "Can't start the Win32 host of <module path>: <cause>" (with the instance prefix) and
// the same text in a box: the process that runs the module could not be started, which is no
// fault of the module's, so it is not marked faulted and a later instance tries again.
void ReportHostUnavailable(Library& library, const LoadedModule& module,
                           const CallSite& site) noexcept;

// Runs call, which calls into module, under the fault guard; true when it returned. A fault, or
// a C++ exception let out of the module's code, is reported and gives false. One fault gives one
// report, written when the outermost call into the module leaves: as that call's own when it
// failed too (a hosted module's dead host fails every call nested in it), else as the nested
// call's that caught it. Only the call belongs in call: a fault leaves its frames by a jump,
// without their destructors.
template <typename Call>
bool CallIntoModule(Library& library, LoadedModule& module, const CallSite& site,
                    Call&& call) noexcept {
  bool thrown = false;
  ULONG exception = 0;
  ++module.CallDepth;
  APIRET guard = RunGuarded(
      [&] {
        try {
          call();
        } catch (...) {
          thrown = true;
        }
      },
      &exception);
  --module.CallDepth;
  // The host could not be started: no fault of the module's, reported at once as what it is.
  if (guard != NO_ERROR && exception == XCPT_HOST_UNAVAILABLE) {
    ReportHostUnavailable(library, module, site);
    return false;
  }
  bool faulted = guard != NO_ERROR || thrown;
  if (faulted && !module.Faulted) NoteModuleFault(module, site);
  if (module.CallDepth > 0 || !module.UnreportedFault) return !faulted;
  CallSite reported = site;
  if (!faulted) {
    reported.name = module.UnreportedFault->first;
    reported.instance = module.UnreportedFault->second;
    reported.numberedAsNew = false;
  }
  module.UnreportedFault.reset();
  ReportModuleFault(library, module, reported);
  return !faulted;
}

}  // namespace quorvex
