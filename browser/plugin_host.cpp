/*
 * Loads every plug-in library of a directory when it is built. For each library it prints the
 * description and the NP_GetPluginData answer, fetches the entry points into a full-size table,
 * and calls NP_Initialize with the browser's table. Each library is kept as a LoadedLibrary with
 * its MIME types. Find returns the first library and type that match, searching in load order. The
 * destructor shuts down every library before unloading any of them.
 */
#include "browser/plugin_host.h"

#include <cctype>
#include <cstdio>

#include "browser/browser_functions.h"
#include "browser/text_compare.h"

namespace minibrowser {
namespace {

// An extension list such as "txt,text" holds extension, letter case ignored.
bool ListsExtension(const std::string& list, const std::string& extension) {
  size_t start = 0;
  // Using <= also tests the empty item after a trailing comma. Example: "txt, Text" checked for
  // "TEXT" trims the second item to "Text", which matches.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string item = list.substr(start, comma - start);
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (SameIgnoringCase(item, extension)) return true;
    start = comma + 1;
  }
  return false;
}

void ReportSkipped(const std::string& path, const std::string& why) {
  std::printf("Skipped %s: %s\n", path.c_str(), why.c_str());
}

}  // namespace

// The browser's function table is kept as a member so it stays alive while libraries hold on to it
// after NP_Initialize.
PluginHost::PluginHost(const std::string& directory) : browserFunctions_(BrowserFunctionTable()) {
  std::printf("Plug-in directory %s\n", directory.c_str());
  for (auto& library : LoadPluginDirectory(directory, ReportSkipped)) {
    const PluginDescription& description = library->Description();
    std::printf("Loaded %s: %s (%s; %s), version %s\n", library->Path().c_str(),
                description.mimeTypes.c_str(), description.fileOpenNames.c_str(),
                description.fileExtents.c_str(), description.version.c_str());
    NPPluginData data{};
    if (std::optional<NPError> answer = library->GetPluginData(data)) {
      if (*answer == NPERR_NO_ERROR) {
        std::printf("NP_GetPluginData: %s | %s | %s\n", data.mimeTypes, data.fileExtents,
                    data.fileOpenNames);
      } else {
        std::printf("NP_GetPluginData: %d\n", *answer);
      }
    }
    LoadedLibrary loaded;
    loaded.types = library->MimeTypes();
    NPPluginFuncsFull table{};
    // The size tells the library how much room the table has; the entries past the 4.x part are
    // used only when the library leaves the size at the full table size.
    table.head.size = sizeof table;
    std::printf("NP_GetEntryPoints: %d\n", library->GetEntryPoints(table.head));
    loaded.functions = table.head;
    if (table.head.size >= sizeof table) loaded.later = table.later;
    // NP_Initialize is called only after the entry points have been fetched.
    std::printf("NP_Initialize: %d\n", library->Initialize(browserFunctions_.head));
    loaded.library = std::move(library);
    libraries_.push_back(std::move(loaded));
  }
}

PluginHost::~PluginHost() {
  // Every library is shut down before any library is unloaded.
  for (const LoadedLibrary& loaded : libraries_) {
    std::printf("NP_Shutdown: %d\n", loaded.library->Shutdown());
  }
  for (LoadedLibrary& loaded : libraries_) {
    std::string path = loaded.library->Path();
    loaded.library.reset();
    std::printf("Unloaded %s\n", path.c_str());
  }
}

LoadedLibrary* PluginHost::Find(const std::string& type, const std::string& extension,
                                std::string* servedType) {
  for (LoadedLibrary& loaded : libraries_) {
    for (const MimeTypeEntry& entry : loaded.types) {
      bool byType = !type.empty() && SameIgnoringCase(entry.type, type);
      // The extension is used only when no type was requested; a requested type that no library
      // serves gives null even if the extension would match.
      bool byExtension =
          type.empty() && !extension.empty() && ListsExtension(entry.extensions, extension);
      if (byType || byExtension) {
        *servedType = entry.type;
        return &loaded;
      }
    }
  }
  return nullptr;
}

}  // namespace minibrowser
