// DosLoadModule and DosFreeModule: ELF shared objects through the host loader, OS/2 LX modules as
// data, Win32 PE modules from their file, every run of a module's own code under the fault guard.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os2/doscalls.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/modules_format.h"
#include "platform/posix/modules_host.h"
#include "platform/posix/modules_table.h"
#include "platform/posix/modules_win32.h"
#include "platform/posix/signal_chain.h"

namespace os2host {
namespace {

struct LoadResult {
  HMODULE handle = NULLHANDLE;
  APIRET error = NO_ERROR;
  std::string failedModule;  // a needed module that is missing; else the module asked for
};

LoadResult Loaded(HMODULE handle) {
  return LoadResult{handle, NO_ERROR, {}};
}
LoadResult Failed(APIRET error, std::string failedModule = {}) {
  return LoadResult{NULLHANDLE, error, std::move(failedModule)};
}

// The host loader's reason for refusing a shared object that exists: a needed module it cannot
// find (named first in its message), a procedure no module defines, or a file it cannot use.
LoadResult HostLoadFailure(std::string_view message) {
  constexpr std::string_view kMissingModule = ": cannot open shared object file";
  size_t missing = message.find(kMissingModule);
  if (missing != message.npos)
    return Failed(ERROR_MOD_NOT_FOUND, std::string(message.substr(0, missing)));
  if (message.find(": undefined symbol: ") != message.npos) return Failed(ERROR_PROC_NOT_FOUND);
  return Failed(ERROR_BAD_EXE_FORMAT);
}

void ReportFailedName(PSZ failName, ULONG cbFail, std::string_view name) {
  if (failName == nullptr || cbFail == 0) return;
  size_t length = std::min<size_t>(name.size(), cbFail - 1);
  std::memcpy(failName, name.data(), length);
  failName[length] = '\0';
}

// Modules still loaded when the process ends get their termination call, newest first.
void TerminateAtExit() {
  for (const ModuleRecord& record : Modules().TakeForTermination()) {
    Os2InitTermRoutine initTerm = record.border.initTerm;
    HMODULE handle = record.handle;
    RunGuarded([&] { initTerm(handle, 1); });
  }
}

// A module with a termination routine must get its call at process end before its destructors
// run, so the exit handler is registered after its constructors registered them. Exit handlers
// are never removed: registering one for every load would make the list, and every later unload
// that walks it, grow without end.
void CallTerminationAtExit(const ModuleRecord& record) {
  if (record.border.initTerm != nullptr) std::atexit(TerminateAtExit);
}

// Unloads a shared object; its destructors may fault.
APIRET CloseLibrary(const ModuleRecord& record) {
  int closed = 0;
  void* library = record.library;
  if (RunGuarded([&] { closed = dlclose(library); }) != NO_ERROR) {
    Modules().RememberFaulty(record.hostPath, record.identity, ERROR_PROTECTION_VIOLATION);
    return ERROR_PROTECTION_VIOLATION;
  }
  return closed == 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}

// A fault in the module's own code fails the load with ERROR_PROTECTION_VIOLATION, a routine that
// reports failure with ERROR_INIT_ROUTINE_FAILED, so that callers can tell the two apart.
LoadResult Initialise(const ModuleRecord& record) {
  if (!record.border.initTerm) return Loaded(record.handle);
  ULONG succeeded = 0;
  Os2InitTermRoutine initTerm = record.border.initTerm;
  HMODULE handle = record.handle;
  if (RunGuarded([&] { succeeded = initTerm(handle, 0); }) != NO_ERROR) {
    // Half initialised: it stays mapped, out of the table, and is refused from now on.
    Modules().Remove(record.handle);
    Modules().RememberFaulty(record.hostPath, record.identity, ERROR_PROTECTION_VIOLATION);
    return Failed(ERROR_PROTECTION_VIOLATION);
  }
  if (succeeded == 0) {
    Modules().Remove(record.handle);
    CloseLibrary(record);
    return Failed(ERROR_INIT_ROUTINE_FAILED);
  }
  return Loaded(record.handle);
}

LoadResult OpenSharedObject(const std::string& hostPath, const FileIdentity& identity) {
  void* library = nullptr;
  if (RunGuarded([&] { library = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL); }) != NO_ERROR) {
    Modules().RememberFaulty(hostPath, identity, ERROR_PROTECTION_VIOLATION);
    return Failed(ERROR_PROTECTION_VIOLATION);
  }
  if (library == nullptr) {
    const char* message = dlerror();
    return HostLoadFailure(message != nullptr ? message : "");
  }
  const link_map* map = LinkMapOf(library);
  if (std::optional<ModuleRecord> mapped = Modules().FindByLinkMap(map)) {
    // The module asked for its own handle while its constructors ran; the record becomes ours
    // and holds one reference of the host loader.
    dlclose(library);
    mapped->kind = ModuleKind::kLoaded;
    mapped->references = 1;
    Modules().Update(*mapped);
    CallTerminationAtExit(*mapped);
    return Initialise(*mapped);
  }
  ModuleRecord record;
  record.kind = ModuleKind::kLoaded;
  record.hostPath = hostPath;
  record.identity = identity;
  record.library = library;
  record.linkMap = map;
  record.border = BorderOf(library, map);
  record.references = 1;
  record.handle = Modules().Insert(record);
  CallTerminationAtExit(record);
  return Initialise(record);
}

LoadResult LoadFile(const std::string& hostPath) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return Failed(ERROR_FILE_NOT_FOUND);
  if (!S_ISREG(info.st_mode)) return Failed(ERROR_ACCESS_DENIED);
  FileIdentity identity{info.st_dev, info.st_ino};
  if (std::optional<APIRET> error = Modules().FaultyError(hostPath, identity))
    return Failed(*error);
  if (std::optional<ModuleRecord> loaded = Modules().FindByIdentity(identity)) {
    if (Modules().AddReference(loaded->handle)) return Loaded(loaded->handle);
  }
  switch (ModuleFormatOf(hostPath)) {
    case ModuleFormat::kSharedObject:
      return OpenSharedObject(hostPath, identity);
    case ModuleFormat::kLxModule: {
      ModuleRecord record;
      record.kind = ModuleKind::kDataOnly;
      record.hostPath = hostPath;
      record.identity = identity;
      record.references = 1;
      return Loaded(Modules().Insert(std::move(record)));
    }
    case ModuleFormat::kPeModule: {
      HMODULE handle = NULLHANDLE;
      APIRET error = LoadWin32Module(hostPath, identity, &handle);
      return error == NO_ERROR ? Loaded(handle) : Failed(error);
    }
    case ModuleFormat::kUnreadable:
      return Failed(ERROR_ACCESS_DENIED);
    case ModuleFormat::kUnknown:
      break;
  }
  return Failed(ERROR_BAD_EXE_FORMAT);
}

LoadResult LoadFromPath(std::string_view os2Path) {
  HostPath resolved = ResolvePath(os2Path);
  if (resolved.error != NO_ERROR) return Failed(resolved.error);
  return LoadFile(resolved.path);
}

// A bare module name: a module already loaded under that name, else NAME.DLL along LIBPATH.
LoadResult LoadByModuleName(std::string_view name) {
  if (std::optional<ModuleRecord> loaded = Modules().FindByName(name)) {
    if (Modules().AddReference(loaded->handle)) return Loaded(loaded->handle);
  }
  const char* libraryPath = std::getenv("LIBPATH");
  std::string_view directories = libraryPath != nullptr ? libraryPath : "";
  while (!directories.empty()) {
    size_t end = directories.find(';');
    std::string_view directory = directories.substr(0, end);
    directories = end == directories.npos ? std::string_view() : directories.substr(end + 1);
    if (directory.empty()) continue;
    std::string candidate = std::string(directory) + "/" + std::string(name) + ".DLL";
    HostPath resolved = ResolvePath(candidate);
    struct stat info;
    if (resolved.error == NO_ERROR && stat(resolved.path.c_str(), &info) == 0 &&
        S_ISREG(info.st_mode))
      return LoadFile(resolved.path);
  }
  return Failed(ERROR_MOD_NOT_FOUND);
}

}  // namespace
}  // namespace os2host

using namespace os2host;

APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
  if (pszModname == nullptr || phmod == nullptr) return ERROR_INVALID_PARAMETER;
  std::string_view name = pszModname;
  LoadResult result = IsPathName(name) ? LoadFromPath(name) : LoadByModuleName(name);
  // A module's start-up code is where a library installs its own fault handlers.
  os2signals::ReclaimFaultSignals();
  if (result.error != NO_ERROR) {
    ReportFailedName(pszName, cbName, result.failedModule.empty() ? name : result.failedModule);
    return result.error;
  }
  *phmod = result.handle;
  return NO_ERROR;
}

APIRET DosFreeModule(HMODULE hmod) {
  std::optional<ModuleRecord> record = Modules().DropReference(hmod);
  if (!record) return ERROR_INVALID_HANDLE;
  if (record->references > 0 || record->kind == ModuleKind::kMapped) return NO_ERROR;
  if (record->kind == ModuleKind::kDataOnly) {
    Modules().Remove(hmod);
    return NO_ERROR;
  }
  if (record->kind == ModuleKind::kWin32) return FreeWin32Module(*record);
  if (record->border.initTerm && Modules().MarkTerminated(hmod)) {
    Os2InitTermRoutine initTerm = record->border.initTerm;
    if (RunGuarded([&] { initTerm(hmod, 1); }) != NO_ERROR) {
      // Its state is broken: its destructors are not run, and it is not handed out again.
      Modules().Remove(hmod);
      Modules().RememberFaulty(record->hostPath, record->identity, ERROR_PROTECTION_VIOLATION);
      return ERROR_PROTECTION_VIOLATION;
    }
  }
  Modules().Remove(hmod);
  return CloseLibrary(*record);
}
