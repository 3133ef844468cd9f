/*
 * Loads a plug-in module through the OS/2 calls and reaches its entry points, requiring each
 * export to be found both by ordinal and by name at the same address. Start fills a fresh
 * NPPluginFuncs and initializes the plug-in with the given browser table; Shutdown looks its entry
 * up again when called. RecordingBrowser builds a table of capture-free functions that each append
 * one line to the shared Calls() list. They hand out a single static stream and remember the last
 * MemAlloc block, so tests clear Calls() and compare it with what they expect.
 */
#include "tests/samples/loaded_plugin.h"

#include <cstdlib>
#include <sstream>

#include "platform/os2/os2ext.h"

namespace sample_tests {

LoadedPlugin::LoadedPlugin(const std::string& path) {
  // DosLoadModule writes the name of a module that could not be loaded into this buffer. Only the
  // return code is kept.
  char failedModule[CCHMAXPATH] = "";
  loadResult_ = DosLoadModule(failedModule, sizeof failedModule, path.c_str(), &handle_);
}

LoadedPlugin::~LoadedPlugin() {
  // The handle is valid only after a successful load.
  if (loadResult_ == NO_ERROR) DosFreeModule(handle_);
}

PFN LoadedPlugin::Export(ULONG ordinal, const char* name) const {
  PFN byOrdinal = nullptr;
  PFN byName = nullptr;
  if (DosQueryProcAddr(handle_, ordinal, nullptr, &byOrdinal) != NO_ERROR) return nullptr;
  if (DosQueryProcAddr(handle_, 0, name, &byName) != NO_ERROR) return nullptr;
  // An ordinal look-up (name null) and a name look-up (ordinal 0) must find the same address. A
  // module whose ordinal and name lead to different functions yields null.
  return byOrdinal == byName ? byName : nullptr;
}

bool LoadedPlugin::Start(NPNetscapeFuncs* browser) {
  auto getEntryPoints = reinterpret_cast<NP_GetEntryPointsProc>(Export(1, "NP_GetEntryPoints"));
  auto initialize = reinterpret_cast<NP_InitializeProc>(Export(2, "NP_Initialize"));
  if (getEntryPoints == nullptr || initialize == nullptr) return false;
  functions_ = NPPluginFuncs{};
  // Size and version are set before NP_GetEntryPoints fills the table, so the plug-in sees how
  // large a table it was given.
  functions_.size = sizeof functions_;
  functions_.version = NP_VERSION_MINOR;
  // && short-circuits, so NP_Initialize is not called once NP_GetEntryPoints fails.
  return getEntryPoints(&functions_) == NPERR_NO_ERROR && initialize(browser) == NPERR_NO_ERROR;
}

NPError LoadedPlugin::Shutdown() const {
  auto shutdown = reinterpret_cast<NP_ShutdownProc>(Export(3, "NP_Shutdown"));
  return shutdown != nullptr ? shutdown() : NPERR_GENERIC_ERROR;
}

std::string SamplePath(const std::string& fileName) {
  return std::string(QUORVEX_BIN_DIR) + "/" + fileName;
}

std::vector<std::string>& Calls() {
  // One list serves the whole process; tests clear it before the calls they check.
  static std::vector<std::string> calls;
  return calls;
}

namespace {

std::string Text(const char* text) {
  // Null pointers are written as (null), as in the expected "GetURL page.qvc (null)".
  return text != nullptr ? text : "(null)";
}

template <typename... Parts>
void Call(const Parts&... parts) {
  std::ostringstream line;
  ((line << parts), ...);
  Calls().push_back(line.str());
}

// The stream handed out by NewStream; one at a time is enough for the samples.
NPStream newStream{};
void* lastAllocation = nullptr;

}  // namespace

void* LastAllocation() {
  return lastAllocation;
}

NPNetscapeFuncs RecordingBrowser() {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = NP_VERSION_MINOR;
  // The lambdas capture nothing, so each converts to a plain function pointer for the table.
  table.geturl = [](NPP, const char* url, const char* target) {
    Call("GetURL ", Text(url), " ", Text(target));
    return NPError(NPERR_NO_ERROR);
  };
  table.geturlnotify = [](NPP instance, const char* url, const char* target, void* notifyData) {
    Call("GetURLNotify ", Text(url), " ", Text(target),
         notifyData == instance->pdata ? " pdata" : " other");
    return NPError(NPERR_NO_ERROR);
  };
  table.newstream = [](NPP, NPMIMEType type, const char* target, NPStream** stream) {
    Call("NewStream ", Text(type), " ", Text(target));
    *stream = &newStream;
    return NPError(NPERR_NO_ERROR);
  };
  table.write = [](NPP, NPStream* stream, int32_t length, void* buffer) {
    Call("Write ", stream == &newStream ? "stream " : "other ",
         std::string(static_cast<const char*>(buffer), size_t(length)));
    return length;
  };
  table.destroystream = [](NPP, NPStream* stream, NPReason reason) {
    Call("DestroyStream ", stream == &newStream ? "stream " : "other ", reason);
    return NPError(NPERR_NO_ERROR);
  };
  table.status = [](NPP, const char* message) { Call("Status ", Text(message)); };
  table.uagent = [](NPP) {
    Call("UserAgent");
    return static_cast<const char*>(kUserAgent);
  };
  table.memalloc = [](uint32_t size) {
    Call("MemAlloc");
    // Each MemAlloc overwrites lastAllocation, so only the newest block is logged as plain
    // MemFree.
    lastAllocation = std::malloc(size);
    return lastAllocation;
  };
  table.memfree = [](void* block) {
    Call(block == lastAllocation ? "MemFree" : "MemFree of another block");
    std::free(block);
  };
  return table;
}

}  // namespace sample_tests
