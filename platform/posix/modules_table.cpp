/*
 * Keeps the process-wide list of module records behind one mutex, together with a list of files
 * refused after a fault. Records are searched one by one by handle, module name, file identity or
 * link map. Every finder returns a copy, so a record changes only through Update, AddReference,
 * DropReference, MarkTerminated or Remove. Each insert takes the next handle and sequence number,
 * and the sequence gives the newest-first order of the termination calls at exit.
 */
#include "platform/posix/modules_table.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/posix/host_paths.h"
#include "platform/posix/modules_system.h"

namespace os2host {

std::optional<FileIdentity> IdentityOf(const std::string& hostPath) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// "/lib/FOO.DLL" gives "FOO", "a.b.c" gives "a.b", and a name without a dot is kept whole.
std::string ModuleNameOf(std::string_view hostPath) {
  size_t slash = hostPath.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

bool IsPathName(std::string_view name) {
  // Any backslash, slash, colon or dot makes a path: "DOSCALLS" is a name, while "FOO.DLL" and
  // "C:FOO" are paths.
  return name.find_first_of("\\/:.") != name.npos;
}

std::optional<ModuleRecord> ModuleTable::Find(HMODULE handle) const {
  std::lock_guard lock(mutex_);
  for (const ModuleRecord& record : records_)
    if (record.handle == handle) return record;
  return std::nullopt;
}

std::optional<ModuleRecord> ModuleTable::FindByName(std::string_view moduleName) const {
  std::lock_guard lock(mutex_);
  // The first match in insertion order wins, so the system modules entered when the table is made
  // come before later loads.
  for (const ModuleRecord& record : records_)
    if (SameNameIgnoringCase(
            record.systemName.empty() ? ModuleNameOf(record.hostPath) : record.systemName,
            moduleName)) {
      return record;
    }
  return std::nullopt;
}

std::optional<ModuleRecord> ModuleTable::FindByIdentity(const FileIdentity& identity) const {
  std::lock_guard lock(mutex_);
  for (const ModuleRecord& record : records_)
    if (record.identity == identity) return record;
  return std::nullopt;
}

std::optional<ModuleRecord> ModuleTable::FindByLinkMap(const link_map* map) const {
  // Without this guard a null map would match every record that has no link map, such as data-only
  // and system records.
  if (map == nullptr) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (const ModuleRecord& record : records_)
    if (record.linkMap == map) return record;
  return std::nullopt;
}

HMODULE ModuleTable::Insert(ModuleRecord record) {
  std::lock_guard lock(mutex_);
  record.handle = nextHandle_++;
  record.sequence = nextSequence_++;
  records_.push_back(std::move(record));
  return records_.back().handle;
}

void ModuleTable::Update(const ModuleRecord& record) {
  std::lock_guard lock(mutex_);
  // A record that was removed meanwhile is not brought back.
  if (ModuleRecord* stored = Lookup(record.handle)) *stored = record;
}

void ModuleTable::Remove(HMODULE handle) {
  std::lock_guard lock(mutex_);
  std::erase_if(records_, [handle](const ModuleRecord& record) { return record.handle == handle; });
}

bool ModuleTable::AddReference(HMODULE handle) {
  std::lock_guard lock(mutex_);
  ModuleRecord* record = Lookup(handle);
  if (record == nullptr) return false;
  ++record->references;
  return true;
}

std::optional<ModuleRecord> ModuleTable::DropReference(HMODULE handle) {
  std::lock_guard lock(mutex_);
  ModuleRecord* record = Lookup(handle);
  // A record with no references left is refused, so an extra DosFreeModule reports an invalid
  // handle instead of going below zero.
  if (record == nullptr || record->references == 0) return std::nullopt;
  --record->references;
  return *record;
}

bool ModuleTable::MarkTerminated(HMODULE handle) {
  std::lock_guard lock(mutex_);
  ModuleRecord* record = Lookup(handle);
  // Ensures that the termination routine runs at most once between DosFreeModule and the exit
  // handler.
  if (record == nullptr || record->terminated) return false;
  record->terminated = true;
  return true;
}

std::vector<ModuleRecord> ModuleTable::TakeForTermination() {
  std::lock_guard lock(mutex_);
  std::vector<ModuleRecord> due;
  for (ModuleRecord& record : records_) {
    if (record.kind != ModuleKind::kLoaded || record.terminated || !record.border.initTerm)
      continue;
    // Marking under the lock keeps a DosFreeModule that runs afterwards from calling the routine
    // again.
    record.terminated = true;
    due.push_back(record);
  }
  // The newest load comes first: sequences 3, 7 and 5 are returned as 7, 5, 3.
  std::sort(due.begin(), due.end(),
            [](const ModuleRecord& a, const ModuleRecord& b) { return a.sequence > b.sequence; });
  return due;
}

void ModuleTable::RememberFaulty(const std::string& hostPath, const FileIdentity& identity,
                                 APIRET error) {
  std::lock_guard lock(mutex_);
  faulty_.push_back({hostPath, identity, error});
}

std::optional<APIRET> ModuleTable::FaultyError(const std::string& hostPath,
                                               const FileIdentity& identity) const {
  std::lock_guard lock(mutex_);
  for (const FaultyModule& module : faulty_)
    if (module.hostPath == hostPath || module.identity == identity) return module.error;
  return std::nullopt;
}

// The caller must hold the mutex; the pointer stays valid only until the next insert or removal.
ModuleRecord* ModuleTable::Lookup(HMODULE handle) {
  for (ModuleRecord& record : records_)
    if (record.handle == handle) return &record;
  return nullptr;
}

ModuleTable& Modules() {
  // Never destroyed: termination calls at process exit and late DosFreeModule calls from other
  // modules' destructors still need it.
  static ModuleTable* table = [] {
    auto* made = new ModuleTable;
    RegisterSystemModules(*made);
    return made;
  }();
  return *table;
}

}  // namespace os2host
