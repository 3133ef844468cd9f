// The calls a hosted plug-in makes on the browser, traced and passed on to the browser's own
// functions; where the browser offers none, the call answers by itself.
#include "forwarding.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "library.h"
#include "runtime_error.h"
#include "trace.h"
#include "trace_text.h"

namespace quorvex {
namespace {

const BrowserEntries& Browser() {
  return TheLibrary().browser;
}

// The call box and the call line; withPrefix for calls that carry an instance.
template <typename DetailedLine>
void Announce(NPP instance, bool withPrefix, const char* name, DetailedLine&& detailed) {
  Trace& trace = TheLibrary().trace;
  trace.ShowCall(kPluginCallTitle, name);
  if (!trace.Logging()) return;
  if (withPrefix) trace.WriteInstancePrefix(instance);
  trace.Write(trace.Detailed() ? detailed() : std::string(name));
  trace.EndLine();
}

template <typename Result>
Result TraceResult(Result result, NPP instance) {
  Trace& trace = TheLibrary().trace;
  if (trace.ResultsWanted()) {
    uint32_t number = instance != nullptr ? trace.GetInstanceId(instance) : 0;
    if constexpr (std::is_pointer_v<Result>) {
      trace.WriteResultNumber(uint64_t(reinterpret_cast<uintptr_t>(result)), number);
    } else {
      trace.WriteResultNumber(uint32_t(int32_t(result)), number);
    }
  }
  return result;
}

NPError NPN_GetURL(NPP instance, const char* url, const char* target) {
  Announce(instance, true, "NPN_GetURL",
           [&] { return "NPN_GetURL: URL=" + Traced{url} + "Target=" + Traced{target}; });
  auto entry = Browser().geturl;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return TraceResult(entry(instance, url, target), instance);
}

NPError NPN_PostURL(NPP instance, const char* url, const char* target, uint32_t length,
                    const char* buffer, NPBool isFile) {
  Announce(instance, true, "NPN_PostURL", [&] {
    return "NPN_PostURL: URL=" + Traced{url} + " Target=" + Traced{target} +
           " Len=" + Hex8(length) + " IsFile=" + Decimal(isFile);
  });
  auto entry = Browser().posturl;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return TraceResult(entry(instance, url, target, length, buffer, isFile), instance);
}

NPError NPN_RequestRead(NPStream* stream, NPByteRange* ranges) {
  Announce(nullptr, false, "NPN_RequestRead", [] { return std::string("NPN_RequestRead"); });
  auto entry = Browser().requestread;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return TraceResult(entry(stream, ranges), nullptr);
}

NPError NPN_NewStream(NPP instance, NPMIMEType type, const char* target, NPStream** stream) {
  Announce(instance, true, "NPN_NewStream", [&] {
    return "NPN_NewStream: PlugInType=" + Traced{type} + " Target=" + Traced{target};
  });
  auto entry = Browser().newstream;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return TraceResult(entry(instance, type, target, stream), instance);
}

int32_t NPN_Write(NPP instance, NPStream* stream, int32_t length, void* buffer) {
  Announce(instance, true, "NPN_Write",
           [&] { return "NPN_Write: Stream=" + Hex(stream) + " Len=" + Hex(uint32_t(length)); });
  auto entry = Browser().write;
  if (entry == nullptr) return 0;
  return TraceResult(entry(instance, stream, length, buffer), instance);
}

NPError NPN_DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  Announce(instance, true, "NPN_DestroyStream", [&] {
    return "NPN_DestroyStream: Stream=" + Hex(stream) + " Reason=" + Hex(uint32_t(int32_t(reason)));
  });
  auto entry = Browser().destroystream;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return TraceResult(entry(instance, stream, reason), instance);
}

void NPN_Status(NPP instance, const char* message) {
  Announce(instance, true, "NPN_Status", [&] { return "NPN_Status: Message=" + Traced{message}; });
  if (auto entry = Browser().status) entry(instance, message);
}

const char* NPN_UserAgent(NPP instance) {
  Announce(instance, true, "NPN_UserAgent", [] { return std::string("NPN_UserAgent"); });
  auto entry = Browser().uagent;
  if (entry == nullptr) return nullptr;
  const char* agent = entry(instance);
  Trace& trace = TheLibrary().trace;
  if (trace.ResultsWanted()) trace.WriteResultText(agent, trace.GetInstanceId(instance));
  return agent;
}

void* NPN_MemAlloc(uint32_t size) {
  Announce(nullptr, false, "NPN_MemAlloc", [&] { return "NPN_MemAlloc: Size=" + Hex(size); });
  auto entry = Browser().memalloc;
  if (entry == nullptr) return nullptr;
  return TraceResult(entry(size), nullptr);
}

void NPN_MemFree(void* block) {
  Announce(nullptr, false, "NPN_MemFree", [&] { return "NPN_MemFree: Ptr=" + Hex(block); });
  if (auto entry = Browser().memfree) entry(block);
}

uint32_t NPN_MemFlush(uint32_t size) {
  Announce(nullptr, false, "NPN_MemFlush", [&] { return "NPN_MemFlush: Size=" + Hex(size); });
  auto entry = Browser().memflush;
  if (entry == nullptr) return 0;
  return TraceResult(entry(size), nullptr);
}

void NPN_ReloadPlugins(NPBool reloadPages) {
  Announce(nullptr, false, "NPN_ReloadPlugins",
           [&] { return "NPN_RealodPlugIns: ReloadPages=" + Decimal(reloadPages); });
  if (auto entry = Browser().reloadplugins) entry(reloadPages);
}

// The Java interface never reaches the browser.
void* NPN_GetJavaEnv() {
  Trace& trace = TheLibrary().trace;
  trace.ShowCall(kPluginCallTitle, "NPN_GetJavaEnv");
  if (trace.Logging()) {
    trace.Write("NPN_GetJavaEnv - Attention: not supported by Netscape/2!");
    trace.EndLine();
  }
  return nullptr;
}

void* NPN_GetJavaPeer(NPP instance) {
  Trace& trace = TheLibrary().trace;
  trace.ShowCall(kPluginCallTitle, "No Java interface!");
  if (trace.Logging()) {
    trace.WriteInstancePrefix(instance);
    trace.Write("NPN_GetJavaPeer - Attention: not supported by Netscape/2!");
    trace.EndLine();
  }
  return nullptr;
}

NPError NPN_GetURLNotify(NPP instance, const char* url, const char* target, void* notifyData) {
  Announce(instance, true, "NPN_GetURLNotify",
           [&] { return "NPN_GetURLNotify: URL=" + Traced{url} + " Target=" + Traced{target}; });
  auto entry = Browser().geturlnotify;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return TraceResult(entry(instance, url, target, notifyData), instance);
}

NPError NPN_PostURLNotify(NPP instance, const char* url, const char* target, uint32_t length,
                          const char* buffer, NPBool isFile, void* notifyData) {
  Announce(instance, true, "NPN_PostURLNotify", [&] {
    return "NPN_PostURLNotify: URL=" + Traced{url} + " Target=" + Traced{target} +
           " Len=" + Hex(length) + "IsFile=" + Decimal(isFile);
  });
  auto entry = Browser().posturlnotify;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return TraceResult(entry(instance, url, target, length, buffer, isFile, notifyData), instance);
}

// What a forwarded call answers when the library fails inside it.
constexpr NPError kError = NPERR_GENERIC_ERROR;

}  // namespace

void FillForwardingTable(NPNetscapeFuncs& table) {
  memset(&table, 0, sizeof table);
  table.size = sizeof table;
  table.version = NP_VERSION_MINOR;
  // No C++ exception leaves an entry a plug-in holds: it would unwind through the plug-in's code.
  table.geturl = ExceptionBorder<NPN_GetURL, kError>::Call;
  table.posturl = ExceptionBorder<NPN_PostURL, kError>::Call;
  table.requestread = ExceptionBorder<NPN_RequestRead, kError>::Call;
  table.newstream = ExceptionBorder<NPN_NewStream, kError>::Call;
  table.write = ExceptionBorder<NPN_Write, -1>::Call;
  table.destroystream = ExceptionBorder<NPN_DestroyStream, kError>::Call;
  table.status = ExceptionBorder<NPN_Status>::Call;
  table.uagent = ExceptionBorder<NPN_UserAgent, nullptr>::Call;
  table.memalloc = ExceptionBorder<NPN_MemAlloc, nullptr>::Call;
  table.memfree = ExceptionBorder<NPN_MemFree>::Call;
  table.memflush = ExceptionBorder<NPN_MemFlush>::Call;
  table.reloadplugins = ExceptionBorder<NPN_ReloadPlugins>::Call;
  table.getJavaEnv = ExceptionBorder<NPN_GetJavaEnv, nullptr>::Call;
  table.getJavaPeer = ExceptionBorder<NPN_GetJavaPeer, nullptr>::Call;
  table.geturlnotify = ExceptionBorder<NPN_GetURLNotify, kError>::Call;
  table.posturlnotify = ExceptionBorder<NPN_PostURLNotify, kError>::Call;
}

void ClearForwardingTable(NPNetscapeFuncs& table) {
  uint16_t size = table.size;
  uint16_t version = table.version;
  memset(&table, 0, sizeof table);
  table.size = size;
  table.version = version;
}

}  // namespace quorvex
