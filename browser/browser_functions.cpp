#include "browser/browser_functions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/browser_instance.h"
#include "browser/script_runtime.h"
#include "browser/stream_delivery.h"

namespace minibrowser {
namespace {

int NumberOf(NPP instance) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  return browserInstance != nullptr ? browserInstance->number : 0;
}

std::string Text(const char* text) {
  return text != nullptr ? text : "";
}

// The type a browser gives a fetched file, by its extension.
std::string TypeOfFile(const std::string& url) {
  struct Known {
    const char* extension;
    const char* type;
  };
  static const Known known[] = {
      {".txt", "text/plain"}, {".html", "text/html"}, {".htm", "text/html"}, {".png", "image/png"}};
  for (const Known& entry : known) {
    std::string extension = entry.extension;
    if (url.size() >= extension.size() &&
        url.compare(url.size() - extension.size(), extension.size(), extension) == 0)
      return entry.type;
  }
  return "application/octet-stream";
}

NPError Fetch(NPP instance, const char* url, const char* target, bool notify, void* notifyData) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  if (browserInstance == nullptr || url == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  if (target != nullptr && *target != '\0') {
    std::printf("[%d] GetURL %s into window %s\n", browserInstance->number, url, target);
    if (notify && browserInstance->Functions().urlnotify != nullptr)
      browserInstance->Functions().urlnotify(instance, url, NPRES_DONE, notifyData);
    return NPERR_NO_ERROR;
  }
  // A real browser answers a request made inside NPP_New once the instance stands.
  if (!browserInstance->created) {
    QueueForBrowserThread(*browserInstance,
                          [instance, address = std::string(url), notify, notifyData] {
                            Fetch(instance, address.c_str(), nullptr, notify, notifyData);
                          });
    return NPERR_NO_ERROR;
  }
  std::printf("[%d] GetURL %s\n", browserInstance->number, url);
  DeliverUrl(*browserInstance, url, TypeOfFile(url), notify, notifyData);
  return NPERR_NO_ERROR;
}

NPError Post(NPP instance, const char* url, const char* target, uint32_t length, const char* buffer,
             NPBool file, bool notify, void* notifyData) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  if (browserInstance == nullptr || url == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  std::string what = file ? "file " + Text(buffer) : std::to_string(length) + " bytes";
  std::printf("[%d] PostURL %s (%s) target %s\n", browserInstance->number, url, what.c_str(),
              Text(target).c_str());
  if (notify && browserInstance->Functions().urlnotify != nullptr)
    browserInstance->Functions().urlnotify(instance, url, NPRES_DONE, notifyData);
  return NPERR_NO_ERROR;
}

NPError GetURL(NPP instance, const char* url, const char* target) {
  return Fetch(instance, url, target, false, nullptr);
}
NPError GetURLNotify(NPP instance, const char* url, const char* target, void* notifyData) {
  return Fetch(instance, url, target, true, notifyData);
}
NPError PostURL(NPP instance, const char* url, const char* target, uint32_t length,
                const char* buffer, NPBool file) {
  return Post(instance, url, target, length, buffer, file, false, nullptr);
}
NPError PostURLNotify(NPP instance, const char* url, const char* target, uint32_t length,
                      const char* buffer, NPBool file, void* notifyData) {
  return Post(instance, url, target, length, buffer, file, true, notifyData);
}

NPError RequestRead(NPStream*, NPByteRange*) {
  return NPERR_STREAM_NOT_SEEKABLE;
}

NPError NewStream(NPP instance, NPMIMEType type, const char* target, NPStream** stream) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  if (browserInstance == nullptr || stream == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  OutgoingStream& created = browserInstance->streams.OpenOutgoing();
  created.type = Text(type);
  created.target = Text(target);
  *stream = &created.stream;
  std::printf("[%d] NewStream %s to window %s\n", browserInstance->number, created.type.c_str(),
              created.target.c_str());
  return NPERR_NO_ERROR;
}

int32_t Write(NPP instance, NPStream* stream, int32_t length, void* buffer) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  if (browserInstance == nullptr || length < 0 || (length > 0 && buffer == nullptr)) return -1;
  OutgoingStream* written = browserInstance->streams.Outgoing(stream);
  if (written == nullptr) {
    // The stream the browser delivers is the browser's to write, not the plug-in's.
    std::fprintf(stderr, "[%d] Write refused: %s\n", browserInstance->number,
                 browserInstance->streams.Incoming(stream) != nullptr
                     ? "the stream is one the browser delivers"
                     : "no such stream");
    return -1;
  }
  written->bytes += size_t(length);
  return length;
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  BrowserInstance* browserInstance = BrowserInstance::Of(instance);
  if (browserInstance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  if (IncomingStream* incoming = browserInstance->streams.Incoming(stream)) {
    // The delivery ends it with this reason once the plug-in's current call has returned.
    std::printf("[%d] DestroyStream %s by the plug-in, reason %d\n", browserInstance->number,
                Text(stream->url).c_str(), reason);
    if (!incoming->cancelled) incoming->cancelled = reason;
    return NPERR_NO_ERROR;
  }
  OutgoingStream* ended = browserInstance->streams.Outgoing(stream);
  if (ended == nullptr) {
    std::fprintf(stderr, "[%d] DestroyStream refused: no such stream\n", browserInstance->number);
    return NPERR_INVALID_PARAM;
  }
  std::printf("[%d] DestroyStream %s to window %s: %zu bytes, reason %d\n", browserInstance->number,
              ended->type.c_str(), ended->target.c_str(), ended->bytes, reason);
  browserInstance->streams.Close(*ended);
  return NPERR_NO_ERROR;
}

void Status(NPP instance, const char* message) {
  std::printf("[%d] Status: %s\n", NumberOf(instance), Text(message).c_str());
}
const char* UserAgent(NPP) {
  return kUserAgent;
}
void* MemAlloc(uint32_t size) {
  return std::malloc(size);
}
void MemFree(void* block) {
  std::free(block);
}
uint32_t MemFlush(uint32_t) {
  return 0;
}
void ReloadPlugins(NPBool reloadPages) {
  std::printf("ReloadPlugins %d\n", reloadPages);
}
void* GetJavaEnv() {
  return nullptr;
}
void* GetJavaPeer(NPP) {
  return nullptr;
}

}  // namespace

NPNetscapeFuncsFull BrowserFunctionTable() {
  NPNetscapeFuncsFull full{};
  full.later = LaterBrowserFunctions();
  NPNetscapeFuncs& table = full.head;
  table.size = sizeof full;
  table.version = NP_VERSION_MINOR;
  table.geturl = GetURL;
  table.posturl = PostURL;
  table.requestread = RequestRead;
  table.newstream = NewStream;
  table.write = Write;
  table.destroystream = DestroyStream;
  table.status = Status;
  table.uagent = UserAgent;
  table.memalloc = MemAlloc;
  table.memfree = MemFree;
  table.memflush = MemFlush;
  table.reloadplugins = ReloadPlugins;
  table.getJavaEnv = GetJavaEnv;
  table.getJavaPeer = GetJavaPeer;
  table.geturlnotify = GetURLNotify;
  table.posturlnotify = PostURLNotify;
  return full;
}

}  // namespace minibrowser
