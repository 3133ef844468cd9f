/*
 * Finds the plug-in DLLs of a directory through the OS/2 file search, loads each module and keeps
 * it only when it carries four RCDATA resources describing it and exports the three required NP
 * entry points. The resources become a PluginDescription. MimeTypes prefers what the optional
 * NP_GetPluginData export answers, falls back on that description, and pairs the bar-separated
 * lists item by item. LoadPluginDirectory visits files in sorted name order and passes each
 * rejected path, with its reason, to the caller's callback.
 */
#include "browser/plugin_library.h"

#include <algorithm>
#include <cstring>

#include "platform/os2/doscalls.h"

namespace minibrowser {
namespace {

// An RCDATA resource's bytes; none when the module has no such resource.
std::optional<std::vector<unsigned char>> ReadRcData(HMODULE module, ULONG id) {
  // The size is asked for first because DosGetResource returns only a pointer. The bytes are
  // copied so the result outlives the DosFreeResource below.
  ULONG size = 0;
  if (DosQueryResourceSize(module, RT_RCDATA, id, &size) != NO_ERROR) return std::nullopt;
  PVOID data = nullptr;
  if (DosGetResource(module, RT_RCDATA, id, &data) != NO_ERROR) return std::nullopt;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::vector<unsigned char> copy(bytes, bytes + size);
  DosFreeResource(data);
  return copy;
}

// Text up to the first NUL or the end of the resource.
std::string TextOf(const std::vector<unsigned char>& bytes) {
  auto end = std::find(bytes.begin(), bytes.end(), 0);
  return std::string(bytes.begin(), end);
}

// Four little-endian 16-bit numbers: "1.0.4.0".
std::string VersionOf(const std::vector<unsigned char>& bytes) {
  std::string version;
  for (size_t i = 0; i + 1 < bytes.size() && i < 8; i += 2) {
    if (!version.empty()) version += '.';
    version += std::to_string(bytes[i] | bytes[i + 1] << 8);
  }
  return version;
}

// Splits on each bar and keeps empty items. "a|b" gives a and b, "a|" gives a and an empty item,
// and an empty text gives none. When no bar remains, bar is npos and substr takes the rest of the
// text.
std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    items.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return items;
    start = bar + 1;
  }
}

template <typename Proc>
Proc ProcedureOf(HMODULE module, const char* name) {
  PFN function = nullptr;
  // Ordinal 0 makes DosQueryProcAddr look the export up by name; a missing export gives null.
  if (DosQueryProcAddr(module, 0, name, &function) != NO_ERROR) return nullptr;
  return reinterpret_cast<Proc>(function);
}

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string* why) {
  char failed[CCHMAXPATH] = "";
  HMODULE handle = NULLHANDLE;
  APIRET rc = DosLoadModule(failed, sizeof failed, path.c_str(), &handle);
  if (rc != NO_ERROR) {
    *why = "cannot load (error " + std::to_string(rc) + ")";
    return nullptr;
  }
  std::unique_ptr<PluginLibrary> library(new PluginLibrary);
  library->path_ = path;
  library->module_ = ModuleHandle(handle);
  // Resources 1 to 4 fill version, mimeTypes, fileOpenNames and fileExtents in that order. Any
  // missing one rejects the module.
  std::optional<std::vector<unsigned char>> parts[4];
  for (ULONG id = 1; id <= 4; ++id) parts[id - 1] = ReadRcData(handle, id);
  if (!parts[0] || !parts[1] || !parts[2] || !parts[3]) {
    *why = "no plug-in description";
    return nullptr;
  }
  library->description_ = {VersionOf(*parts[0]), TextOf(*parts[1]), TextOf(*parts[2]),
                           TextOf(*parts[3])};
  library->getEntryPoints_ = ProcedureOf<NP_GetEntryPointsProc>(handle, "NP_GetEntryPoints");
  library->initialize_ = ProcedureOf<NP_InitializeProc>(handle, "NP_Initialize");
  library->shutdown_ = ProcedureOf<NP_ShutdownProc>(handle, "NP_Shutdown");
  library->getPluginData_ = ProcedureOf<NP_GetPluginDataProc>(handle, "NP_GetPluginData");
  // NP_GetPluginData may be absent, which GetPluginData reports as none. The other three are
  // called unchecked later, so they must exist here.
  if (!library->getEntryPoints_ || !library->initialize_ || !library->shutdown_) {
    *why = "entry points missing";
    return nullptr;
  }
  return library;
}

std::optional<NPError> PluginLibrary::GetPluginData(NPPluginData& data) const {
  if (getPluginData_ == nullptr) return std::nullopt;
  return getPluginData_(&data);
}

std::vector<MimeTypeEntry> PluginLibrary::MimeTypes() const {
  std::string types = description_.mimeTypes;
  std::string extensions = description_.fileExtents;
  std::string openNames = description_.fileOpenNames;
  NPPluginData data{};
  // An absent export gives nullopt, which never equals an NPError, so the description's lists
  // stay. A successful answer replaces all three lists, and a null field becomes empty.
  if (GetPluginData(data) == NPError(NPERR_NO_ERROR)) {
    types = data.mimeTypes != nullptr ? data.mimeTypes : "";
    extensions = data.fileExtents != nullptr ? data.fileExtents : "";
    openNames = data.fileOpenNames != nullptr ? data.fileOpenNames : "";
  }
  std::vector<std::string> typeItems = SplitAtBars(types);
  std::vector<std::string> extensionItems = SplitAtBars(extensions);
  std::vector<std::string> openNameItems = SplitAtBars(openNames);
  std::vector<MimeTypeEntry> entries;
  // The type list sets the count, and shorter extension or open-name lists leave empty fields.
  // Types "a|b" with extensions "x" give {a, x, ""} and {b, "", ""}.
  for (size_t i = 0; i < typeItems.size(); ++i) {
    entries.push_back({typeItems[i], i < extensionItems.size() ? extensionItems[i] : "",
                       i < openNameItems.size() ? openNameItems[i] : ""});
  }
  return entries;
}

std::vector<std::unique_ptr<PluginLibrary>> LoadPluginDirectory(
    const std::string& directory,
    void (*skipped)(const std::string& path, const std::string& why)) {
  std::vector<std::string> names;
  // Host directories keep "/", OS/2 ones "\\".
  char separator = directory.find('\\') != std::string::npos ? '\\' : '/';
  std::string pattern = directory + separator + "*.DLL";
  HDIR search = HDIR_CREATE;
  FILEFINDBUF3 found{};
  ULONG count = 1;
  APIRET rc = DosFindFirst(pattern.c_str(), &search, FILE_NORMAL | FILE_READONLY, &found,
                           sizeof found, &count, FIL_STANDARD);
  // Entries arrive one per call, and the loop ends on the first error, such as no more files.
  while (rc == NO_ERROR && count == 1) {
    names.emplace_back(found.achName, found.cchName);
    count = 1;
    rc = DosFindNext(search, &found, sizeof found, &count);
  }
  DosFindClose(search);
  // Sorting gives the name order the header promises, whatever order the directory search
  // returned.
  std::sort(names.begin(), names.end());

  std::vector<std::unique_ptr<PluginLibrary>> libraries;
  for (const std::string& name : names) {
    std::string path = directory + separator + name;
    std::string why;
    if (auto library = PluginLibrary::Load(path, &why)) {
      libraries.push_back(std::move(library));
    } else {
      skipped(path, why);
    }
  }
  return libraries;
}

}  // namespace minibrowser
