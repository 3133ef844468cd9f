/*
 * Gives the host loader's view of modules. It finds the link map of a dlopen handle, looks up
 * symbols that an object defines itself, and gathers a module's border: its export table, resource
 * table and init/term routine. Objects the host loader mapped on its own are entered into the
 * module table as kMapped the first time they are asked about. That happens through an address
 * inside them or, for the executable, through NULLHANDLE. The executable's handle and link map are
 * fetched once and then kept in function statics.
 */
#include "platform/posix/modules_host.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

namespace os2host {
namespace {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  // readlink does not add a terminator, so the returned length bounds the string; on failure the
  // empty result makes RegisterMapped refuse the executable.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

void* ExecutableHandle() {
  // A null file name gives the handle of the main program; the static makes this one dlopen for
  // the whole process.
  static void* handle = dlopen(nullptr, RTLD_NOW);
  return handle;
}

const link_map* ExecutableLinkMap() {
  static const link_map* map = LinkMapOf(ExecutableHandle());
  return map;
}

// A record for an object the host loader mapped; the executable answers with its own path.
std::optional<ModuleRecord> RegisterMapped(const link_map* map) {
  bool executable = map == ExecutableLinkMap();
  // For the executable the path comes from /proc/self/exe instead of the link map's name.
  std::string path = executable ? ExecutablePath() : std::string(map->l_name);
  std::optional<FileIdentity> identity = IdentityOf(path);
  if (path.empty() || !identity) return std::nullopt;
  // A reference of our own keeps a shared object mapped for as long as its record exists.
  void* library = executable ? ExecutableHandle() : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return std::nullopt;

  ModuleRecord record;
  record.kind = ModuleKind::kMapped;
  record.hostPath = path;
  record.identity = *identity;
  record.library = library;
  record.linkMap = map;
  record.border = BorderOf(library, map);
  HMODULE handle = Modules().Insert(std::move(record));
  // FindByLinkMap returns the earliest inserted record for the map, so when two threads race, both
  // keep the same record.
  std::optional<ModuleRecord> first = Modules().FindByLinkMap(map);
  if (first && first->handle != handle) {
    // Another thread registered it meanwhile; keep the first record.
    Modules().Remove(handle);
    // The executable's handle is the shared static, so it is never closed here.
    if (!executable) dlclose(library);
  }
  return first;
}

}  // namespace

const link_map* LinkMapOf(void* library) {
  link_map* map = nullptr;
  if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

void* SymbolOfObject(void* library, const link_map* map, const char* name) {
  // dladdr1 with RTLD_DL_LINKMAP reports which object defines the found symbol; a symbol from a
  // dependency has another link map and is rejected.
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) return nullptr;
  Dl_info info;
  link_map* owner = nullptr;
  if (dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0)
    return nullptr;
  return owner == map ? symbol : nullptr;
}

ModuleBorder BorderOf(void* library, const link_map* map) {
  ModuleBorder border;
  border.exports =
      static_cast<const Os2ExportEntry*>(SymbolOfObject(library, map, OS2_EXPORT_TABLE_SYMBOL));
  border.resources =
      static_cast<const Os2ResourceEntry*>(SymbolOfObject(library, map, OS2_RESOURCE_TABLE_SYMBOL));
  border.initTerm =
      reinterpret_cast<Os2InitTermRoutine>(SymbolOfObject(library, map, OS2_INIT_TERM_SYMBOL));
  return border;
}

std::optional<ModuleRecord> ModuleAtAddress(const void* address) {
  Dl_info info;
  link_map* map = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr)
    return std::nullopt;
  // A known object is answered from the table; only an unknown one is registered.
  if (std::optional<ModuleRecord> known = Modules().FindByLinkMap(map)) return known;
  return RegisterMapped(map);
}

std::optional<ModuleRecord> ModuleOrExecutable(HMODULE handle) {
  // A nonzero handle is looked up as it is, without registering anything.
  if (handle != NULLHANDLE) return Modules().Find(handle);
  if (std::optional<ModuleRecord> known = Modules().FindByLinkMap(ExecutableLinkMap()))
    return known;
  return RegisterMapped(ExecutableLinkMap());
}

}  // namespace os2host
