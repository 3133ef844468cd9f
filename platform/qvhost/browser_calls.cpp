// The browser's functions for the module: ids in place of the module's records, the call made in
// the loading process, the results copied back. Memory stays in the host.
#include "platform/qvhost/browser_calls.h"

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

Writer Request(Call call, NPP instance) {
  Writer request(Kind::kCall, call);
  request.U32(Objects().InstanceId(instance));
  return request;
}

NPError ErrorOf(Writer& request) {
  std::vector<std::uint8_t> body = CallBrowser(request);
  Reader answer(body);
  return static_cast<NPError>(answer.U16());
}

NPError GetURL(NPP instance, const char* url, const char* window) {
  Writer request = Request(Call::kGetURL, instance);
  request.Text(url).Text(window);
  return ErrorOf(request);
}

NPError GetURLNotify(NPP instance, const char* url, const char* window, void* notifyData) {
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
  Writer request = Request(Call::kPostURL, instance);
  PutPost(request, url, window, length, buffer, file);
  return ErrorOf(request);
}

NPError PostURLNotify(NPP instance, const char* url, const char* window, uint32_t length,
                      const char* buffer, NPBool file, void* notifyData) {
  std::uint32_t notifyId = Objects().NotifyId(notifyData);
  Writer request = Request(Call::kPostURLNotify, instance);
  PutPost(request, url, window, length, buffer, file);
  request.U32(notifyId);
  NPError error = ErrorOf(request);
  if (error != NPERR_NO_ERROR) Objects().ForgetNotify(notifyId);
  return error;
}

NPError RequestRead(NPStream* stream, NPByteRange* ranges) {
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

int32_t Write(NPP instance, NPStream* stream, int32_t length, void* buffer) {
  Writer request = Request(Call::kWriteFromPlugin, instance);
  request.U32(Objects().StreamId(stream));
  request.Data(buffer != nullptr && length > 0
                   ? std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(buffer),
                                                   static_cast<std::size_t>(length))
                   : std::span<const std::uint8_t>());
  std::vector<std::uint8_t> body = CallBrowser(request);
  Reader answer(body);
  return answer.I32();
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  std::uint32_t streamId = Objects().StreamId(stream);
  Writer request = Request(Call::kDestroyStreamFromPlugin, instance);
  request.U32(streamId).U16(static_cast<std::uint16_t>(reason));
  NPError error = ErrorOf(request);
  Objects().RemoveStream(streamId);
  return error;
}

void Status(NPP instance, const char* message) {
  Writer request = Request(Call::kStatus, instance);
  request.Text(message);
  CallBrowser(request);
}

// Every distinct agent text stays for the host's life: the module may keep the pointer.
const char* UserAgent(NPP instance) {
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

void* MemAlloc(uint32_t size) {
  return std::malloc(size);
}

void MemFree(void* memory) {
  std::free(memory);
}

uint32_t MemFlush(uint32_t) {
  return 0;
}

void ReloadPlugins(NPBool reloadPages) {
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
