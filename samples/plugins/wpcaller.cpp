// WPCALLER: a Win32 plug-in that calls back into the browser. It takes its instance data from
// NPN_MemAlloc in NPP_New and gives it back with NPN_MemFree in NPP_Destroy, names the browser
// (NPN_UserAgent) in the status line, and once it has a window fetches the URL its EMBED names
// (URL=...) with NPN_GetURLNotify (NPN_GetURL where that is missing) and writes a short text
// into a new browser stream (NPN_NewStream, NPN_Write, NPN_DestroyStream).
#include <cstring>
#include <new>
#include <string>

#include "platform/os2/os2ext.h"
#include "samples/plugins/plugin_entry_points.h"
#include "samples/plugins/plugin_support.h"

namespace {

// The stream's target window, which the browser opens as a new window.
constexpr char kStreamTarget[] = "_blank";
constexpr char kGreeting[] = "Written by WPCALLER through the browser.\n";
// Offered on every WriteReady call, however much has been received.
constexpr int32_t kWriteReadySize = 0x10000;

// Shared by all instances; NP_Initialize fills it and NP_Shutdown empties it, after which every
// Entry call gives null.
sample_plugin::BrowserTable browser;

struct CallerInstance {
  // Tells DestroyInstance whether to return the block through NPN_MemFree or with delete.
  bool memoryFromBrowser = false;
  // SetWindow can be called many times; this makes the fetch and the greeting happen once per
  // instance.
  bool started = false;
  std::string url;
  // Set back to 0 by each NewStream and added to by each Write.
  uint32_t bytesReceived = 0;
};

CallerInstance* Data(NPP instance) {
  return instance != nullptr ? static_cast<CallerInstance*>(instance->pdata) : nullptr;
}

void Report(NPP instance, const std::string& text) {
  browser.Status(instance, ("WPCALLER: " + text).c_str());
}

NPError NewInstance(NPMIMEType, NPP instance, uint16_t, int16_t argc, char* argn[], char* argv[],
                    NPSavedData*) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // The browser's memory when it offers some; the plug-in's own otherwise.
  CallerInstance* data = nullptr;
  if (NPN_MemAllocProc memAlloc = browser.Entry(&NPNetscapeFuncs::memalloc)) {
    void* block = memAlloc(sizeof(CallerInstance));
    if (block == nullptr) return NPERR_OUT_OF_MEMORY_ERROR;
    // The browser's block is raw memory, so the object is built in place; DestroyInstance runs its
    // destructor explicitly.
    data = new (block) CallerInstance;
    data->memoryFromBrowser = true;
  } else {
    data = new (std::nothrow) CallerInstance;
    if (data == nullptr) return NPERR_OUT_OF_MEMORY_ERROR;
  }
  if (const char* url = sample_plugin::FindAttribute(argc, argn, argv, "URL")) data->url = url;
  instance->pdata = data;
  NPN_UserAgentProc userAgent = browser.Entry(&NPNetscapeFuncs::uagent);
  // The browser may return no name, which Report then gives as an unnamed browser.
  const char* agent = userAgent != nullptr ? userAgent(instance) : nullptr;
  Report(instance, std::string("running in ") + (agent != nullptr ? agent : "an unnamed browser"));
  return NPERR_NO_ERROR;
}

NPError DestroyInstance(NPP instance, NPSavedData**) {
  CallerInstance* data = Data(instance);
  if (data == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // pdata is cleared before freeing, so later calls for this instance find no data and return
  // errors.
  instance->pdata = nullptr;
  if (!data->memoryFromBrowser) {
    delete data;
    return NPERR_NO_ERROR;
  }
  // Runs before the memory goes back, so the string in url frees its own storage.
  data->~CallerInstance();
  // Without NPN_MemFree the block stays the browser's to reclaim.
  if (NPN_MemFreeProc memFree = browser.Entry(&NPNetscapeFuncs::memfree)) memFree(data);
  return NPERR_NO_ERROR;
}

void FetchUrl(NPP instance, CallerInstance& data) {
  if (data.url.empty()) return;
  NPError result = NPERR_GENERIC_ERROR;
  // The instance data is the notify data, which UrlNotify compares with pdata.
  if (NPN_GetURLNotifyProc getUrlNotify = browser.Entry(&NPNetscapeFuncs::geturlnotify))
    result = getUrlNotify(instance, data.url.c_str(), nullptr, &data);
  else if (NPN_GetURLProc getUrl = browser.Entry(&NPNetscapeFuncs::geturl))
    result = getUrl(instance, data.url.c_str(), nullptr);
  if (result != NPERR_NO_ERROR) Report(instance, "cannot fetch " + data.url);
}

void WriteGreeting(NPP instance) {
  NPN_NewStreamProc newStream = browser.Entry(&NPNetscapeFuncs::newstream);
  NPN_WriteProc write = browser.Entry(&NPNetscapeFuncs::write);
  NPN_DestroyStreamProc destroyStream = browser.Entry(&NPNetscapeFuncs::destroystream);
  // All three are needed; without a way to destroy a stream, none is opened.
  if (newStream == nullptr || write == nullptr || destroyStream == nullptr) return;
  NPStream* stream = nullptr;
  // The NPAPI takes the type and the data as writable.
  char type[] = "text/plain";
  if (newStream(instance, type, kStreamTarget, &stream) != NPERR_NO_ERROR || stream == nullptr)
    return;
  // A writable copy of the greeting; sizeof counts the NUL, but strlen leaves it out, so the NUL
  // is not written.
  char text[sizeof kGreeting];
  std::memcpy(text, kGreeting, sizeof text);
  int32_t written = write(instance, stream, int32_t(std::strlen(text)), text);
  destroyStream(instance, stream, NPRES_DONE);
  // A negative count from the browser is reported as it is.
  Report(instance, "wrote " + std::to_string(written) + " bytes to a new stream");
}

// The first window starts the calls that need a registered instance.
NPError SetWindow(NPP instance, NPWindow*) {
  CallerInstance* data = Data(instance);
  if (data == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  if (data->started) return NPERR_NO_ERROR;
  data->started = true;
  FetchUrl(instance, *data);
  WriteGreeting(instance);
  return NPERR_NO_ERROR;
}

NPError NewStream(NPP instance, NPMIMEType, NPStream*, NPBool, uint16_t*) {
  CallerInstance* data = Data(instance);
  if (data == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // Each stream's count starts from 0.
  data->bytesReceived = 0;
  return NPERR_NO_ERROR;
}

int32_t WriteReady(NPP, NPStream*) {
  return kWriteReadySize;
}

int32_t Write(NPP instance, NPStream*, int32_t, int32_t length, void*) {
  CallerInstance* data = Data(instance);
  // A negative length is refused with -1, which under the NPAPI ends the stream.
  if (data == nullptr || length < 0) return -1;
  data->bytesReceived += uint32_t(length);
  return length;
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  CallerInstance* data = Data(instance);
  if (data == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // The browser may give no stream or no URL.
  std::string url = stream != nullptr && stream->url != nullptr ? stream->url : "(no URL)";
  Report(instance, "received " + std::to_string(data->bytesReceived) + " bytes of " + url +
                       ", reason " + std::to_string(reason));
  return NPERR_NO_ERROR;
}

void UrlNotify(NPP instance, const char* url, NPReason reason, void* notifyData) {
  if (Data(instance) == nullptr) return;
  std::string text = std::string("finished ") + (url != nullptr ? url : "(no URL)") + ", reason " +
                     std::to_string(reason);
  // Marks a notification whose data is not this instance's own pointer, which FetchUrl passes.
  if (notifyData != instance->pdata) text += ", foreign notify data";
  Report(instance, text);
}

}  // namespace

NPError NP_GetEntryPoints(NPPluginFuncs* functions) {
  // A table smaller than this plug-in's NPPluginFuncs is refused before any entry is set.
  if (functions == nullptr || functions->size < sizeof(NPPluginFuncs))
    return NPERR_INVALID_FUNCTABLE_ERROR;
  functions->newp = NewInstance;
  functions->destroy = DestroyInstance;
  functions->setwindow = SetWindow;
  functions->newstream = NewStream;
  functions->destroystream = DestroyStream;
  functions->writeready = WriteReady;
  functions->write = Write;
  functions->urlnotify = UrlNotify;
  return NPERR_NO_ERROR;
}

NPError NP_Initialize(NPNetscapeFuncs* functions) {
  // A null table is refused, and the stored one then stays as it was.
  return browser.Keep(functions);
}

NPError NP_Shutdown() {
  browser.Forget();
  return NPERR_NO_ERROR;
}

// The OS/2 export table gives the three entry points the ordinals 1 to 3.
OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)});
