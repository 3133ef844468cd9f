/*
 * Finds the library's folder and loads the library through OS/2 module calls, resolving its four
 * NP_ entries by name. Load returns nothing, with a reason, when loading fails or any entry is
 * missing. The forwarding methods of QuorvexLibrary can therefore call every entry without
 * checking for null.
 */
#include "frontdoor/quorvex_library.h"

#include <cstdlib>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace frontdoor {
namespace {

template <typename Proc>
Proc ProcedureOf(HMODULE module, const char* name) {
  PFN function = nullptr;
  // Ordinal 0 makes the lookup go by name.
  if (DosQueryProcAddr(module, 0, name, &function) != NO_ERROR) return nullptr;
  return reinterpret_cast<Proc>(function);
}

std::string DirectoryOf(const std::string& path) {
  // Either separator counts; "a/b/lib.so" gives "a/b", and a bare name gives ".".
  size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? "." : path.substr(0, last);
}

}  // namespace

std::string QuorvexFolder() {
  if (const char* home = std::getenv("QUORVEX_HOME"); home != nullptr && *home != '\0') return home;
  HMODULE module = NULLHANDLE;
  ULONG object = 0, offset = 0;
  char path[CCHMAXPATH] = "";
  // The address of this very function finds the module holding this code. Either call failing
  // falls back to a relative "quorvex".
  if (DosQueryModFromEIP(&module, &object, sizeof path, path, &offset,
                         reinterpret_cast<uintptr_t>(&QuorvexFolder)) != NO_ERROR ||
      DosQueryModuleName(module, sizeof path, path) != NO_ERROR)
    return "quorvex";
  std::string own = Os2LinkTarget(path);
  // The separator follows the one the path already uses.
  char separator = own.find('\\') != std::string::npos ? '\\' : '/';
  return DirectoryOf(own) + separator + "quorvex";
}

std::unique_ptr<QuorvexLibrary> QuorvexLibrary::Load(std::string* why) {
  std::string folder = QuorvexFolder();
  char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  std::string path = folder + separator + "QUORVEX.DLL";
  char failed[CCHMAXPATH] = "";
  HMODULE handle = NULLHANDLE;
  if (APIRET rc = DosLoadModule(failed, sizeof failed, path.c_str(), &handle); rc != NO_ERROR) {
    *why = "cannot load " + path + " (error " + std::to_string(rc) + ")";
    return nullptr;
  }
  // The constructor is private, so new is used rather than make_unique.
  std::unique_ptr<QuorvexLibrary> library(new QuorvexLibrary);
  library->folder_ = folder;
  library->module_ = ModuleHandle(handle);
  library->getPluginData_ = ProcedureOf<NP_GetPluginDataProc>(handle, "NP_GetPluginData");
  library->getEntryPoints_ = ProcedureOf<NP_GetEntryPointsProc>(handle, "NP_GetEntryPoints");
  library->initialize_ = ProcedureOf<NP_InitializeProc>(handle, "NP_Initialize");
  library->shutdown_ = ProcedureOf<NP_ShutdownProc>(handle, "NP_Shutdown");
  // All four entries are required, since the forwarding methods call them unchecked.
  if (!library->getPluginData_ || !library->getEntryPoints_ || !library->initialize_ ||
      !library->shutdown_) {
    *why = path + " lacks the plug-in library's entry points";
    return nullptr;
  }
  return library;
}

}  // namespace frontdoor
