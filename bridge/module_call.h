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
// so that its instances answer as for missing entries from now on.
void ReportModuleFault(Library& library, LoadedModule& module, const CallSite& site) noexcept;

// Runs call, which calls into module, under the fault guard; true when it returned. A fault, or
// a C++ exception let out of the module's code, is reported and gives false. One fault gives one
// report: the call that catches it reports it, and the calls it was nested in (a hosted module's
// host that died fails them all) end quietly. Only the call belongs in call: a fault leaves its
// frames by a jump, without their destructors.
template <typename Call>
bool CallIntoModule(Library& library, LoadedModule& module, const CallSite& site,
                    Call&& call) noexcept {
  bool thrown = false;
  APIRET guard = RunGuarded([&] {
    try {
      call();
    } catch (...) {
      thrown = true;
    }
  });
  if (guard == NO_ERROR && !thrown) return true;
  if (!module.Faulted) ReportModuleFault(library, module, site);
  return false;
}

}  // namespace quorvex
