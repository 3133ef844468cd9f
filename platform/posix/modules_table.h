// The process-wide table of modules: what DosLoadModule loaded, the OS/2 modules accepted as data,
// and the executable or shared objects the host loader mapped that asked for their handle.
#pragma once

#include <link.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/os2ext.h"

namespace os2host {

class PeImage;
class PeHost;

// The same file reached through different spellings of its path is one module.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& hostPath);

enum class ModuleKind {
  kLoaded,    // an ELF shared object opened by DosLoadModule
  kDataOnly,  // an OS/2 LX module: it has a handle and a path, no code runs
  kMapped,    // mapped by the host loader (the executable, a dependency); stays for good
  kWin32,     // a Win32 PE DLL: its tables read from the file, its calls run by a host process
};

// The border symbols of a shared object, found in the object itself.
struct ModuleBorder {
  const Os2ExportEntry* exports = nullptr;
  const Os2ResourceEntry* resources = nullptr;
  Os2InitTermRoutine initTerm = nullptr;
};

struct ModuleRecord {
  HMODULE handle = NULLHANDLE;
  ModuleKind kind = ModuleKind::kDataOnly;
  // The OS/2 name of a system module the platform's own library stands for; empty for others,
  // whose name comes from their file.
  std::string systemName;
  std::string hostPath;
  FileIdentity identity;
  void* library = nullptr;  // the dlopen handle; null for data-only modules
  const link_map* linkMap = nullptr;
  ModuleBorder border;
  ULONG references = 0;                    // DosLoadModule calls not yet matched by DosFreeModule
  uint64_t sequence = 0;                   // load order
  bool terminated = false;                 // the termination call has been made
  std::shared_ptr<const PeImage> peImage;  // a Win32 module's exports and version resource
  std::shared_ptr<PeHost> peHost;          // and the process that runs its calls
};

// Module name: the file name without its extension, as OS/2 names a module.
std::string ModuleNameOf(std::string_view hostPath);

// A name with a path separator, a drive or an extension names a file; otherwise a module.
bool IsPathName(std::string_view name);

class ModuleTable {
 public:
  // Records are handed out as copies: the table may change while a caller runs foreign code.
  std::optional<ModuleRecord> Find(HMODULE handle) const;
  std::optional<ModuleRecord> FindByName(std::string_view moduleName) const;
  std::optional<ModuleRecord> FindByIdentity(const FileIdentity& identity) const;
  std::optional<ModuleRecord> FindByLinkMap(const link_map* map) const;

  // Gives the record a new handle and load sequence and stores it; returns the handle.
  HMODULE Insert(ModuleRecord record);
  // Replaces a stored record with the same handle.
  void Update(const ModuleRecord& record);
  void Remove(HMODULE handle);

  // Adds a reference to a module; false when the handle is unknown.
  bool AddReference(HMODULE handle);
  // Drops a reference; the record as it is afterwards, none when there was no reference to drop.
  std::optional<ModuleRecord> DropReference(HMODULE handle);
  // Marks the termination call as made; false when it was made already.
  bool MarkTerminated(HMODULE handle);
  // The loaded modules whose termination call is still due, newest first, marked as terminated.
  std::vector<ModuleRecord> TakeForTermination();

  // A module whose code faulted while it was loaded or freed cannot be unloaded by the host
  // loader; later loads of it fail with the remembered error.
  void RememberFaulty(const std::string& hostPath, const FileIdentity& identity, APIRET error);
  std::optional<APIRET> FaultyError(const std::string& hostPath,
                                    const FileIdentity& identity) const;

 private:
  struct FaultyModule {
    std::string hostPath;
    FileIdentity identity;
    APIRET error;
  };

  ModuleRecord* Lookup(HMODULE handle);

  mutable std::mutex mutex_;
  std::vector<ModuleRecord> records_;
  std::vector<FaultyModule> faulty_;
  HMODULE nextHandle_ = 1;
  uint64_t nextSequence_ = 1;
};

// The one table of the process; it lives until the process ends, after every module.
ModuleTable& Modules();

}  // namespace os2host
