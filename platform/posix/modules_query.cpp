// Questions about loaded modules: procedures, handles, names, the module holding an address.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/os2/doscalls.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/modules_host.h"
#include "platform/posix/modules_table.h"
#include "platform/posix/modules_win32.h"

namespace os2host {
namespace {

// Needs room for the terminator as well: a 5-character name needs cb of at least 6, and with cb 5
// the buffer is left untouched.
APIRET CopyName(const std::string& text, ULONG cb, PCHAR buffer) {
  if (text.size() >= cb) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return NO_ERROR;
}

// The table ends at the first entry without a function. A name, when given, takes precedence over
// the ordinal, and ordinal 0 never matches.
APIRET ProcedureFromExports(const Os2ExportEntry* exports, ULONG ordinal, PCSZ name, PFN* ppfn) {
  for (const Os2ExportEntry* entry = exports; entry->function != nullptr; ++entry) {
    bool match = name != nullptr ? entry->name != nullptr && std::strcmp(entry->name, name) == 0
                                 : ordinal != 0 && entry->ordinal == ordinal;
    if (match) {
      *ppfn = entry->function;
      return NO_ERROR;
    }
  }
  return name != nullptr ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_ORDINAL;
}

// Carries the object to find in, and receives the index among its loadable segments and the offset
// within that segment.
struct SegmentQuery {
  const link_map* map;
  uintptr_t address;
  ULONG object = 0;
  uintptr_t offset = 0;
};

// The loadable segment of the object that holds the address: OS/2 calls it the object.
int FindSegment(dl_phdr_info* info, size_t, void* data) {
  auto* query = static_cast<SegmentQuery*>(data);
  // dl_iterate_phdr gives no link map, so the object is recognised by its load bias and name; a
  // null name compares as empty.
  if (info->dlpi_addr != query->map->l_addr ||
      std::strcmp(info->dlpi_name != nullptr ? info->dlpi_name : "", query->map->l_name) != 0)
    return 0;
  ULONG object = 0;
  for (size_t i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    uintptr_t start = info->dlpi_addr + header.p_vaddr;
    // Holds for start <= address < start + p_memsz; the subtraction cannot wrap because the first
    // test already passed.
    if (query->address >= start && query->address - start < header.p_memsz) {
      query->object = object;
      query->offset = query->address - start;
      return 1;
    }
    // Only PT_LOAD segments are counted: an address in the second loadable segment gives object 1.
    ++object;
  }
  // Stops the walk once the object is found, even when no segment holds the address; object and
  // offset then stay 0.
  return 1;
}

}  // namespace
}  // namespace os2host

using namespace os2host;

APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
  if (ppfn == nullptr) return ERROR_INVALID_PARAMETER;
  std::optional<ModuleRecord> record = Modules().Find(hmod);
  if (!record) return ERROR_INVALID_HANDLE;
  // A Win32 module answers through its own tables. An export table answers both names and
  // ordinals, and otherwise only a name can be looked up among the object's own symbols.
  if (record->kind == ModuleKind::kWin32) return Win32Procedure(*record, ordinal, pszName, ppfn);
  if (record->border.exports != nullptr)
    return ProcedureFromExports(record->border.exports, ordinal, pszName, ppfn);
  // An ordinal without an export table, or a record with no library such as a data-only LX module,
  // cannot be answered.
  if (pszName == nullptr || record->library == nullptr)
    return pszName != nullptr ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_ORDINAL;
  void* symbol = SymbolOfObject(record->library, record->linkMap, pszName);
  if (symbol == nullptr) return ERROR_PROC_NOT_FOUND;
  *ppfn = reinterpret_cast<PFN>(symbol);
  return NO_ERROR;
}

APIRET DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod) {
  if (pszModname == nullptr || phmod == nullptr) return ERROR_INVALID_PARAMETER;
  std::string_view name = pszModname;
  std::optional<ModuleRecord> record;
  // A bare name is matched by module name ignoring case. A path is resolved and matched by file
  // identity, so another spelling of the same file, or a link to it, finds the same record.
  if (!IsPathName(name)) {
    record = Modules().FindByName(name);
  } else {
    HostPath resolved = ResolvePath(name);
    std::optional<FileIdentity> identity;
    if (resolved.error == NO_ERROR) identity = IdentityOf(resolved.path);
    if (identity) record = Modules().FindByIdentity(*identity);
  }
  if (!record) return ERROR_MOD_NOT_FOUND;
  *phmod = record->handle;
  return NO_ERROR;
}

APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
  if (pch == nullptr) return ERROR_INVALID_PARAMETER;
  std::optional<ModuleRecord> record = Modules().Find(hmod);
  if (!record) return ERROR_INVALID_HANDLE;
  // The stored host path is reported in its OS/2 form, under a mapped drive where one holds it.
  return CopyName(Os2FormOf(record->hostPath), cbName, pch);
}

APIRET DosQueryModFromEIP(PHMODULE phMod, PULONG pObjNum, ULONG cbName, PCHAR pchName,
                          PULONG pOffset, uintptr_t address) {
  if (phMod == nullptr) return ERROR_INVALID_PARAMETER;
  // An address in an object that the table does not know yet registers that object here.
  std::optional<ModuleRecord> record = ModuleAtAddress(reinterpret_cast<const void*>(address));
  if (!record) return ERROR_INVALID_HANDLE;
  SegmentQuery segment{record->linkMap, address};
  dl_iterate_phdr(FindSegment, &segment);
  if (pchName != nullptr) {
    // The name is the file name without directory or extension; a buffer that is too small fails
    // before phMod is written.
    if (APIRET error = CopyName(ModuleNameOf(record->hostPath), cbName, pchName)) return error;
  }
  *phMod = record->handle;
  if (pObjNum != nullptr) *pObjNum = segment.object;
  if (pOffset != nullptr) *pOffset = ULONG(segment.offset);
  return NO_ERROR;
}
