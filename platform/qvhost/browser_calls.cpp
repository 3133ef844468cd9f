// The browser's functions for the module: ids in place of the module's records, the call made in
// the loading process, the results copied back. Memory stays in the host.
#include "platform/qvhost/browser_calls.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/qvhost/host_channel.h"
#include "platform/qvhost/host_objects.h"
#include "platform/qvhost/host_scripting.h"
#include "platform/qvhost/plugin_calls.h"

namespace qvhost {
namespace {

using qvwire::Call;
using qvwire::Kind;
using qvwire::Reader;
using qvwire::Writer;

// A call from a thread of the module's own is refused at once: it cannot cross while the serving
// thread waits for another answer on the same link, and serving it later would serve it out of
// order. The first refusal is told on standard error, once per host.
bool Refused(const char* name) {
  if (OnServingThread()) return false;
  static std::atomic<bool> told{false};
  if (!told.exchange(true))
    std::fprintf(stderr,
                 "Win32 host: %s from a thread of the plug-in's own refused (only calls on the "
                 "thread the browser called in on can be served)\n",
                 name);
  return true;
}

Writer Request(Call call, NPP instance) {
  Writer request(Kind::kCall, call);
  request.U32(Objects().InstanceId(instance));
  return request;
}

// A call refused before it crossed has no answer: an error.
NPError ErrorOf(Writer& request) {
  std::vector<std::uint8_t> body = CallBrowser(request);
  Reader answer(body);
  NPError error = static_cast<NPError>(answer.U16());
  return answer.intact() ? error : NPERR_GENERIC_ERROR;
}

NPError GetURL(NPP instance, const char* url, const char* window) {
  if (Refused("NPN_GetURL")) return NPERR_GENERIC_ERROR;
  Writer request = Request(Call::kGetURL, instance);
  request.Text(url).Text(window);
  return ErrorOf(request);
}

NPError GetURLNotify(NPP instance, const char* url, const char* window, void* notifyData) {
  if (Refused("NPN_GetURLNotify")) return NPERR_GENERIC_ERROR;
  std::uint32_t notifyId = Objects().NotifyId(notifyData);
  Writer request = Request(Call::kGetURLNotify, instance);
  request.Text(url).Text(window).U32(notifyId);
  NPError error = ErrorOf(request);
  if (error != NPERR_NO_ERROR) Objects().ForgetNotify(notifyId);
  return error;
}

void PutPost(Writer& request, const char* url, const char* window, uint32_t length,
             const char* buffer, NPBool file) {
  request.Text(url).Text(window);
  request.Data(buffer != nullptr ? std::span<const std::uint8_t>(
                                       reinterpret_cast<const std::uint8_t*>(buffer), length)
                                 : std::span<const std::uint8_t>());
  request.U8(file);
}

NPError PostURL(NPP instance, const char* url, const char* window, uint32_t length,
                const char* buffer, NPBool file) {
  if (Refused("NPN_PostURL")) return NPERR_GENERIC_ERROR;
  Writer request = Request(Call::kPostURL, instance);
  PutPost(request, url, window, length, buffer, file);
  return ErrorOf(request);
}

NPError PostURLNotify(NPP instance, const char* url, const char* window, uint32_t length,
                      const char* buffer, NPBool file, void* notifyData) {
  if (Refused("NPN_PostURLNotify")) return NPERR_GENERIC_ERROR;
  std::uint32_t notifyId = Objects().NotifyId(notifyData);
  Writer request = Request(Call::kPostURLNotify, instance);
  PutPost(request, url, window, length, buffer, file);
  request.U32(notifyId);
  NPError error = ErrorOf(request);
  if (error != NPERR_NO_ERROR) Objects().ForgetNotify(notifyId);
  return error;
}

NPError RequestRead(NPStream* stream, NPByteRange* ranges) {
  if (Refused("NPN_RequestRead")) return NPERR_GENERIC_ERROR;
  Writer request(Kind::kCall, Call::kRequestRead);
  request.U32(Objects().StreamId(stream));
  std::uint32_t count = 0;
  for (NPByteRange* range = ranges; range != nullptr && count < 0x10000; range = range->next)
    ++count;
  request.U32(count);
  NPByteRange* range = ranges;
  for (std::uint32_t i = 0; i < count; ++i, range = range->next)
    request.I32(range->offset).U32(range->length);
  return ErrorOf(request);
}

NPError NewStream(NPP instance, NPMIMEType type, const char* window, NPStream** stream) {
  if (Refused("NPN_NewStream")) return NPERR_GENERIC_ERROR;
  Writer request = Request(Call::kNewStreamFromPlugin, instance);
  request.Text(type).Text(window);
  std::vector<std::uint8_t> body = CallBrowser(request);
  Reader answer(body);
  NPError error = static_cast<NPError>(answer.U16());
  std::uint32_t streamId = answer.U32();
  std::optional<std::string> url = answer.Text();
  std::uint32_t end = answer.U32();
  std::uint32_t lastModified = answer.U32();
  if (error != NPERR_NO_ERROR) return error;
  // A success without a whole stream record is none: the module would use a stream it lacks.
  if (!answer.intact() || stream == nullptr) return NPERR_GENERIC_ERROR;
  HostStream& created =
      Objects().AddStream(streamId, Objects().InstanceId(instance), url.value_or(""));
  created.stream.end = end;
  created.stream.lastmodified = lastModified;
  *stream = &created.stream;
  return error;
}

// Data larger than a frame crosses in pieces ahead of the call, which carries the last one, so
// that the browser still sees one write of all of it.
int32_t Write(NPP instance, NPStream* stream, int32_t length, void* buffer) {
  if (Refused("NPN_Write")) return -1;
  std::span<const std::uint8_t> data =
      buffer != nullptr && length > 0
          ? std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(buffer),
                                          static_cast<std::size_t>(length))
          : std::span<const std::uint8_t>();
  std::uint32_t streamId = Objects().StreamId(stream);
  while (data.size() > qvwire::kMaximumData) {
    Writer piece = Request(Call::kWritePiece, instance);
    piece.U32(streamId).Data(data.first(qvwire::kMaximumData));
    std::vector<std::uint8_t> body = CallBrowser(piece);
    if (!Reader(body).intact()) return -1;
    data = data.subspan(qvwire::kMaximumData);
  }
  Writer request = Request(Call::kWriteFromPlugin, instance);
  request.U32(streamId).Data(data);
  std::vector<std::uint8_t> body = CallBrowser(request);
  Reader answer(body);
  std::int32_t written = answer.I32();
  return answer.intact() ? written : -1;
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  if (Refused("NPN_DestroyStream")) return NPERR_GENERIC_ERROR;
  std::uint32_t streamId = Objects().StreamId(stream);
  Writer request = Request(Call::kDestroyStreamFromPlugin, instance);
  request.U32(streamId).U16(static_cast<std::uint16_t>(reason));
  NPError error = ErrorOf(request);
  Objects().RemoveStream(streamId);
  return error;
}

void Status(NPP instance, const char* message) {
  if (Refused("NPN_Status")) return;
  Writer request = Request(Call::kStatus, instance);
  request.Text(message);
  CallBrowser(request);
}

// Every distinct agent text stays for the host's life: the module may keep the pointer.
const char* UserAgent(NPP instance) {
  if (Refused("NPN_UserAgent")) return nullptr;
  static std::deque<std::string> agents;
  Writer request = Request(Call::kUserAgent, instance);
  std::vector<std::uint8_t> body = CallBrowser(request);
  Reader answer(body);
  std::optional<std::string> agent = answer.Text();
  if (!agent) return nullptr;
  for (const std::string& known : agents) {
    if (known == *agent) return known.c_str();
  }
  return agents.emplace_back(std::move(*agent)).c_str();
}

// The memory is the host's; the browser is asked first, so that its allocator and the trace see
// the call, and gives the block its id.
void* MemAlloc(uint32_t size) {
  if (Refused("NPN_MemAlloc")) return nullptr;
  Writer request(Kind::kCall, Call::kMemAlloc);
  request.U32(size);
  std::vector<std::uint8_t> body = CallBrowser(request);
  Reader answer(body);
  std::uint32_t id = answer.U32();
  if (!answer.intact() || id == 0) return nullptr;
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) {
    Writer release(Kind::kCall, Call::kMemFree);
    release.U32(id);
    CallBrowser(release);
    return nullptr;
  }
  Objects().AddBlock(block, id);
  return block;
}

// A block of NPN_MemAlloc is freed on both sides; other memory of the host's allocator (saved
// data the host handed in) is freed here alone.
void MemFree(void* memory) {
  if (Refused("NPN_MemFree")) return;
  std::uint32_t id = Objects().TakeBlock(memory);
  if (id != 0 || memory == nullptr) {
    Writer release(Kind::kCall, Call::kMemFree);
    release.U32(id);
    CallBrowser(release);
  }
  std::free(memory);
}

uint32_t MemFlush(uint32_t) {
  return 0;
}

void ReloadPlugins(NPBool reloadPages) {
  if (Refused("NPN_ReloadPlugins")) return;
  Writer request(Kind::kCall, Call::kReloadPlugins);
  request.U8(reloadPages);
  CallBrowser(request);
}

// No Java crosses the link.
void* GetJavaEnv() {
  return nullptr;
}

void* GetJavaPeer(NPP) {
  return nullptr;
}

}  // namespace

void FreeModuleMemory(void* memory) {
  MemFree(memory);
}

NPNetscapeFuncs* BrowserFunctions(std::uint16_t version) {
  // A plug-in built for a later NPAPI may read fields past the table's end: they read as null.
  static struct {
    NPNetscapeFuncsFull full;
    void* later[64];
  } table{};
  NPNetscapeFuncs& functions = table.full.head;
  // Plug-ins of today call the scripting functions without looking at the size.
  table.full.later = HostScriptingFunctions();
  functions.size = sizeof table.full;
  functions.version = version;
  functions.geturl = GetURL;
  functions.posturl = PostURL;
  functions.requestread = RequestRead;
  functions.newstream = NewStream;
  functions.write = Write;
  functions.destroystream = DestroyStream;
  functions.status = Status;
  functions.uagent = UserAgent;
  functions.memalloc = MemAlloc;
  functions.memfree = MemFree;
  functions.memflush = MemFlush;
  functions.reloadplugins = ReloadPlugins;
  functions.getJavaEnv = GetJavaEnv;
  functions.getJavaPeer = GetJavaPeer;
  functions.geturlnotify = GetURLNotify;
  functions.posturlnotify = PostURLNotify;
  return &functions;
}

std::vector<std::uint8_t> CallBrowser(Writer& call) {
  // A frame the loading process would take for a broken one is refused here.
  if (call.Bytes().size() - qvwire::kLengthSize > qvwire::kMaximumBody) return {};
  SendFrame(call);
  for (;;) {
    std::vector<std::uint8_t> body = ReceiveFrame();
    Reader frame(body);
    if (frame.kind() == Kind::kReturn) return body;
    if (frame.kind() != Kind::kCall) EndHost(ERROR_INVALID_FUNCTION);
    ServeCall(frame);
  }
}

}  // namespace qvhost
