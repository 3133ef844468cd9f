// The registry that ties browser instances to loaded Win32 modules or to settings objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bridge/settings_instance.h"
#include "npapi/npapi.h"
#include "platform/os2/os2def.h"

namespace quorvex {

// One loaded Win32 module, or one settings instance (Name none, Handle 0).
struct LoadedModule {
  LoadedModule() = default;
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  // Frees the module handle if still set, without the module's NP_Shutdown.
  ~LoadedModule();

  bool IsSettings() const { return !Name.has_value(); }

  std::optional<std::string> Name;  // the path as loaded
  std::string Identity;             // the file's identity: every spelling of its path finds it
  HMODULE Handle = NULLHANDLE;
  std::unique_ptr<SettingsObject> Settings;
  std::unordered_set<NPP> Instances;
  NPPluginFuncs Entries{};            // as the module's NP_GetEntryPoints filled them
  NPPluginFuncsLater LaterEntries{};  // null beyond the size the module claimed
  bool Initialised = false;           // NP_Initialize succeeded: only then may DLLCACHE keep it
  // A call into it faulted: never entered again, freed without NP_Shutdown, never cached.
  bool Faulted = false;
  int Pins = 0;       // calls into it on the stack (ModulePin)
  int CallDepth = 0;  // calls into it under way, nested ones counted (CallIntoModule)
  // The call (entry name and instance) that caught the module's fault while the report waits for
  // the outermost call into the module to leave.
  std::optional<std::pair<const char*, NPP>> UnreportedFault;
  // A release asked for while pinned, forced or not; carried out when the last pin goes.
  std::optional<bool> DeferredRelease;
};

// What a call on an instance needs: the record serving it (null for none) and the instance's
// number (0 for none), as they are at the look-up. A copy, not a pointer into the module's
// records, which a re-entrant call may reallocate.
struct ServedInstance {
  LoadedModule* module = nullptr;
  uint32_t number = 0;
};

// Every call on an instance finds its record here, in one step whatever the number of instances.
class ModuleList final : public SettingsObjectOwner {
 public:
  const std::vector<std::unique_ptr<LoadedModule>>& Modules() const { return modules_; }
  LoadedModule& Add(std::unique_ptr<LoadedModule> module);

  // Registers instance with module unless it already is; returns the module's instance count.
  size_t AddInstance(LoadedModule& module, NPP instance);
  // Removes the instance from module; returns the instances left.
  size_t RemoveInstance(LoadedModule& module, NPP instance);
  // The record that serves instance and the instance's number.
  ServedInstance LookUp(NPP instance) const;

  // The number the next registered instance gets; numbers are never reused.
  uint32_t NextInstanceId() const { return nextInstanceId_; }

  void Remove(const LoadedModule& module);
  // Removes every record whose code is not on the stack.
  void RemoveUnpinned();
  void Clear();
  // The settings record that holds object lets go of it (Settings becomes null).
  bool Disown(const SettingsObject* object) override;
  // The module loaded from the file that path names, however it is spelled (letter case, drive
  // or host form, links); settings records never match.
  LoadedModule* FindByName(const std::string& path) const;

 private:
  void ForgetInstances(const LoadedModule& module);

  std::vector<std::unique_ptr<LoadedModule>> modules_;
  // Each registered instance's record and number; a module's Instances name its keys.
  std::unordered_map<NPP, ServedInstance> served_;
  uint32_t nextInstanceId_ = 1;
};

}  // namespace quorvex
