/*
 * Enters the platform's own libraries into the module table under OS/2 system module names. The
 * file of this library, found from an address inside it, becomes DOSCALLS. The presentation
 * manager library in the same directory becomes PMWIN, PMGPI, PMSHAPI and HELPMGR. Only kind,
 * system name, host path and file identity are set, so the records can be found by name or
 * identity although nothing is opened. A file that is missing or not regular is skipped.
 */
#include "platform/posix/modules_system.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace os2host {
namespace {

constexpr std::string_view kPresentationManagerLibrary = "libos2pmwin.so";
constexpr std::string_view kControlProgramModules[] = {"DOSCALLS"};
constexpr std::string_view kPresentationManagerModules[] = {"PMWIN", "PMGPI", "PMSHAPI", "HELPMGR"};

// The full host path of this library.
std::string OwnLibraryPath() {
  Dl_info info;
  // The function's own address lies in this library, so dladdr names the file that holds it.
  if (dladdr(reinterpret_cast<const void*>(&RegisterSystemModules), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  // realpath turns a possibly relative name into a full path; the unique_ptr frees its malloc'd
  // result.
  std::unique_ptr<char, decltype(&free)> full(realpath(info.dli_fname, nullptr), &free);
  return full != nullptr ? std::string(full.get()) : std::string();
}

void Register(ModuleTable& table, const std::string& hostPath,
              std::span<const std::string_view> names) {
  struct stat info;
  if (hostPath.empty() || stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  for (std::string_view name : names) {
    ModuleRecord record;
    record.kind = ModuleKind::kMapped;
    // A system name makes FindByName compare against it instead of the file name.
    record.systemName = name;
    record.hostPath = hostPath;
    record.identity = FileIdentity{info.st_dev, info.st_ino};
    table.Insert(std::move(record));
  }
}

}  // namespace

void RegisterSystemModules(ModuleTable& table) {
  const std::string own = OwnLibraryPath();
  Register(table, own, kControlProgramModules);
  const size_t slash = own.find_last_of('/');
  // Without a directory part there is nowhere to look for the presentation manager library.
  if (slash == std::string::npos) return;
  Register(table, own.substr(0, slash + 1) + std::string(kPresentationManagerLibrary),
           kPresentationManagerModules);
}

}  // namespace os2host
