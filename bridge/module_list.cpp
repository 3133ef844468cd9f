/*
 * Owns every record in a vector and maps each registered instance to its serving record and
 * number. AddInstance, RemoveInstance and the removal functions keep this map in step with each
 * record's Instances set. Instance numbers come from a counter that only grows.
 */
#include "bridge/module_list.h"

#include <algorithm>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "registry/os2_path.h"

namespace quorvex {

LoadedModule::~LoadedModule() {
  // ReleaseModule sets Handle to NULLHANDLE after freeing it, so a released module is not freed
  // twice here.
  if (Handle != NULLHANDLE) DosFreeModule(Handle);
}

LoadedModule& ModuleList::Add(std::unique_ptr<LoadedModule> module) {
  return *modules_.emplace_back(std::move(module));
}

size_t ModuleList::AddInstance(LoadedModule& module, NPP instance) {
  // A repeated registration with the same module keeps the instance's first number and does not
  // advance the counter.
  if (module.Instances.insert(instance).second) {
    // An instance still registered with another module now belongs to this one.
    served_[instance] = {&module, nextInstanceId_++};
  }
  return module.Instances.size();
}

size_t ModuleList::RemoveInstance(LoadedModule& module, NPP instance) {
  if (module.Instances.erase(instance) != 0) {
    auto served = served_.find(instance);
    // The map entry is erased only if it still points here, because AddInstance on another module
    // may have taken the instance over.
    if (served != served_.end() && served->second.module == &module) served_.erase(served);
  }
  return module.Instances.size();
}

ServedInstance ModuleList::LookUp(NPP instance) const {
  auto served = served_.find(instance);
  return served != served_.end() ? served->second : ServedInstance{};
}

void ModuleList::ForgetInstances(const LoadedModule& module) {
  for (NPP instance : module.Instances) {
    auto served = served_.find(instance);
    if (served != served_.end() && served->second.module == &module) served_.erase(served);
  }
}

void ModuleList::Remove(const LoadedModule& module) {
  ForgetInstances(module);
  // Erasing the owner destroys the record, which also frees any handle still set.
  std::erase_if(modules_, [&module](const auto& entry) { return entry.get() == &module; });
}

void ModuleList::RemoveUnpinned() {
  std::erase_if(modules_, [this](const auto& module) {
    // Pinned records stay, along with their map entries, until ModulePin's destructor removes
    // them.
    if (module->Pins > 0) return false;
    ForgetInstances(*module);
    return true;
  });
}

void ModuleList::Clear() {
  served_.clear();
  modules_.clear();
}

bool ModuleList::Disown(const SettingsObject* object) {
  for (auto& module : modules_) {
    if (module->IsSettings() && module->Settings.get() == object) {
      (void)module->Settings.release();
      return true;
    }
  }
  return false;
}

LoadedModule* ModuleList::FindByName(const std::string& path) const {
  // A path that reaches no file can still match a record by its text.
  std::string identity = Os2FileIdentity(path);
  for (const auto& module : modules_) {
    if (!module->Name) continue;
    // When either identity is empty, for example for a path that reaches no file, the match falls
    // back to comparing the path text without regard to letter case.
    bool same = identity.empty() || module->Identity.empty()
                    ? EqualIgnoringCase(*module->Name, path)
                    : module->Identity == identity;
    if (same) return module.get();
  }
  return nullptr;
}

}  // namespace quorvex
