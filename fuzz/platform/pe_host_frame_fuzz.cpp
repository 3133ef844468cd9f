// Frames a Win32 host sends to the loading process: a browser call of the hosted module, served
// against a browser whose functions read every argument they are given.
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/posix/pe_host_browser_calls.h"

namespace {

// Each callback adds what it reads into this volatile sum, so the reads stay in the program and a
// sanitizer checks every argument byte.
volatile size_t g_sink = 0;

void Touch(const char* text) {
  // Null texts are skipped, so a null window or message is accepted.
  if (text != nullptr) g_sink = g_sink + std::strlen(text);
}

NPError GetURL(NPP, const char* url, const char* window) {
  Touch(url);
  Touch(window);
  return NPERR_NO_ERROR;
}
NPError GetURLNotify(NPP, const char* url, const char* window, void*) {
  return GetURL(nullptr, url, window);
}
NPError PostURL(NPP, const char* url, const char* window, uint32_t length, const char* buffer,
                NPBool) {
  // Exactly length bytes of buffer are read, so a served call whose length exceeds its buffer is
  // caught as an out-of-bounds read.
  for (uint32_t i = 0; i < length; ++i) g_sink = g_sink + static_cast<unsigned char>(buffer[i]);
  return GetURL(nullptr, url, window);
}
NPError PostURLNotify(NPP, const char* url, const char* window, uint32_t length, const char* buffer,
                      NPBool file, void*) {
  return PostURL(nullptr, url, window, length, buffer, file);
}
NPError RequestRead(NPStream*, NPByteRange* ranges) {
  // The ranges are walked as a linked list until a null next.
  for (NPByteRange* range = ranges; range != nullptr; range = range->next)
    g_sink = g_sink + range->length;
  return NPERR_NO_ERROR;
}
// This is static so the stream handed back through NewStream stays valid after the call returns.
NPStream g_madeStream{nullptr, nullptr, "made", 1, 2, nullptr};
NPError NewStream(NPP, NPMIMEType type, const char* window, NPStream** stream) {
  Touch(type);
  Touch(window);
  *stream = &g_madeStream;
  return NPERR_NO_ERROR;
}
int32_t Write(NPP, NPStream*, int32_t length, void* buffer) {
  // A negative length reads nothing, yet it is still returned as the count written.
  for (int32_t i = 0; i < length; ++i) g_sink = g_sink + static_cast<unsigned char*>(buffer)[i];
  return length;
}
NPError DestroyStream(NPP, NPStream*, NPReason) {
  return NPERR_NO_ERROR;
}
void Status(NPP, const char* message) {
  Touch(message);
}
const char* UserAgent(NPP) {
  return "agent";
}
void ReloadPlugins(NPBool) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  os2host::HostedObjects objects;
  NPNetscapeFuncs& browser = objects.browser;
  browser.size = sizeof browser;
  browser.geturl = GetURL;
  browser.geturlnotify = GetURLNotify;
  browser.posturl = PostURL;
  browser.posturlnotify = PostURLNotify;
  browser.requestread = RequestRead;
  browser.newstream = NewStream;
  browser.write = Write;
  browser.destroystream = DestroyStream;
  browser.status = Status;
  browser.uagent = UserAgent;
  browser.reloadplugins = ReloadPlugins;
  NPP_t instance{};
  NPStream stream{};
  // The instance and the stream bound to it are registered so frames can name them by id.
  std::uint32_t instanceId = objects.AddInstance(&instance);
  objects.AddStream(&stream, instanceId);

  std::span<const uint8_t> bytes(data, size);
  // Input that BodyLength does not accept as a framed body is skipped.
  if (!qvwire::BodyLength(bytes)) return 0;
  // The body starts after the kLengthSize-byte length prefix.
  qvwire::Reader frame(bytes.subspan(qvwire::kLengthSize));
  // Only call frames are served; any other kind is ignored.
  if (frame.kind() != qvwire::Kind::kCall) return 0;
  qvwire::Writer answer = os2host::ServeBrowserCall(objects, frame);
  // The answer's size goes into the sink so the served result is used.
  g_sink = g_sink + answer.Bytes().size();
  return 0;
}
