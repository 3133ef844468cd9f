// The calls a hosted plug-in makes on the browser, traced and passed on to the browser's own
// functions; where the browser offers none, the call answers by itself.
#include "bridge/forwarding.h"

#include <string>

#include "bridge/library.h"
#include "bridge/runtime_error.h"
#include "bridge/trace.h"
#include "bridge/trace_text.h"

namespace quorvex {
namespace {

// What a forwarded call answers when the library fails inside it.
constexpr NPError kCallError = NPERR_GENERIC_ERROR;

// The call box and the call line of a call that carries an instance: its number is looked up
// once, and only when a line needs it.
template <typename DetailedLine>
AnnouncedCall Announced(Library& library, NPP instance, const char* name, DetailedLine&& detailed) {
  // The instance lookup happens only while logging; otherwise the number is 0 and the lookup is
  // saved on every forwarded call.
  uint32_t number = library.trace.Logging() ? library.modules.LookUp(instance).number : 0;
  // kPluginCallTitle marks the line as a call from the hosted plug-in to the browser.
  return Announce(library.trace, library.modules, kPluginCallTitle, instance, number, name,
                  detailed);
}

// The same for a call without an instance.
template <typename DetailedLine>
AnnouncedCall Announced(Library& library, const char* name, DetailedLine&& detailed) {
  return Announce(library.trace, library.modules, kPluginCallTitle, nullptr, 0, name, detailed);
}

}  // namespace

// When the browser offers no geturl, the plug-in is answered NPERR_NO_ERROR with nothing
// requested; the result line is written only when the browser's function returns.
NPError NPN_GetURL(Library& library, NPP instance, const char* url, const char* target) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    AnnouncedCall call = Announced(library, instance, "NPN_GetURL", [&] {
      return "NPN_GetURL: URL=" + Traced{url} + "Target=" + Traced{target};
    });
    auto entry = library.browser.geturl;
    if (entry == nullptr) return NPERR_NO_ERROR;
    // The browser's answer is traced and then returned unchanged to the plug-in.
    return call.TraceResult(entry(instance, url, target));
  });
}

NPError NPN_PostURL(Library& library, NPP instance, const char* url, const char* target,
                    uint32_t length, const char* buffer, NPBool isFile) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    AnnouncedCall call = Announced(library, instance, "NPN_PostURL", [&] {
      return "NPN_PostURL: URL=" + Traced{url} + " Target=" + Traced{target} +
             " Len=" + Hex8(length) + " IsFile=" + Decimal(isFile);
    });
    auto entry = library.browser.posturl;
    if (entry == nullptr) return NPERR_NO_ERROR;
    return call.TraceResult(entry(instance, url, target, length, buffer, isFile));
  });
}

// A stream call carries no instance, so it is announced without an instance number.
NPError NPN_RequestRead(Library& library, NPStream* stream, NPByteRange* ranges) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    AnnouncedCall call =
        Announced(library, "NPN_RequestRead", [] { return std::string("NPN_RequestRead"); });
    auto entry = library.browser.requestread;
    if (entry == nullptr) return NPERR_NO_ERROR;
    return call.TraceResult(entry(stream, ranges));
  });
}

// The browser fills *stream itself; with no newstream entry the pointer is left as the plug-in
// passed it.
NPError NPN_NewStream(Library& library, NPP instance, NPMIMEType type, const char* target,
                      NPStream** stream) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    AnnouncedCall call = Announced(library, instance, "NPN_NewStream", [&] {
      return "NPN_NewStream: PlugInType=" + Traced{type} + " Target=" + Traced{target};
    });
    auto entry = library.browser.newstream;
    if (entry == nullptr) return NPERR_NO_ERROR;
    return call.TraceResult(entry(instance, type, target, stream));
  });
}

int32_t NPN_Write(Library& library, NPP instance, NPStream* stream, int32_t length,
                  void* buffer) noexcept {
  // -1 only when the library fails; a browser without write answers 0, which the plug-in sees as
  // nothing written.
  return GuardedExport(library, int32_t(-1), [&]() -> int32_t {
    AnnouncedCall call = Announced(library, instance, "NPN_Write", [&] {
      return "NPN_Write: Stream=" + Hex(stream) + " Len=" + Hex(uint32_t(length));
    });
    auto entry = library.browser.write;
    if (entry == nullptr) return 0;
    return call.TraceResult(entry(instance, stream, length, buffer));
  });
}

NPError NPN_DestroyStream(Library& library, NPP instance, NPStream* stream,
                          NPReason reason) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    AnnouncedCall call = Announced(library, instance, "NPN_DestroyStream", [&] {
      return "NPN_DestroyStream: Stream=" + Hex(stream) +
             " Reason=" + Hex(uint32_t(int32_t(reason)));
    });
    auto entry = library.browser.destroystream;
    if (entry == nullptr) return NPERR_NO_ERROR;
    return call.TraceResult(entry(instance, stream, reason));
  });
}

// Nothing is returned to the plug-in, so no result line is written.
void NPN_Status(Library& library, NPP instance, const char* message) noexcept {
  GuardedExport(library, [&] {
    Announced(library, instance, "NPN_Status",
              [&] { return "NPN_Status: Message=" + Traced{message}; });
    if (auto entry = library.browser.status) entry(instance, message);
  });
}

// nullptr both when the browser offers no uagent and when the library fails; otherwise the
// browser's own string is handed back.
const char* NPN_UserAgent(Library& library, NPP instance) noexcept {
  return GuardedExport(library, static_cast<const char*>(nullptr), [&]() -> const char* {
    AnnouncedCall call =
        Announced(library, instance, "NPN_UserAgent", [] { return std::string("NPN_UserAgent"); });
    auto entry = library.browser.uagent;
    if (entry == nullptr) return nullptr;
    return call.TraceResultText(entry(instance));
  });
}

// nullptr when the browser offers no allocator or the library fails, which the plug-in sees as a
// failed allocation.
void* NPN_MemAlloc(Library& library, uint32_t size) noexcept {
  return GuardedExport(library, static_cast<void*>(nullptr), [&]() -> void* {
    AnnouncedCall call =
        Announced(library, "NPN_MemAlloc", [&] { return "NPN_MemAlloc: Size=" + Hex(size); });
    auto entry = library.browser.memalloc;
    if (entry == nullptr) return nullptr;
    return call.TraceResult(entry(size));
  });
}

void NPN_MemFree(Library& library, void* block) noexcept {
  GuardedExport(library, [&] {
    Announced(library, "NPN_MemFree", [&] { return "NPN_MemFree: Ptr=" + Hex(block); });
    if (auto entry = library.browser.memfree) entry(block);
  });
}

// 0 bytes freed when the browser offers no memflush or the library fails.
uint32_t NPN_MemFlush(Library& library, uint32_t size) noexcept {
  return GuardedExport(library, uint32_t(0), [&]() -> uint32_t {
    AnnouncedCall call =
        Announced(library, "NPN_MemFlush", [&] { return "NPN_MemFlush: Size=" + Hex(size); });
    auto entry = library.browser.memflush;
    if (entry == nullptr) return 0;
    return call.TraceResult(entry(size));
  });
}

// Nothing is returned, so only the call line is written.
void NPN_ReloadPlugins(Library& library, NPBool reloadPages) noexcept {
  GuardedExport(library, [&] {
    Announced(library, "NPN_ReloadPlugins",
              [&] { return "NPN_RealodPlugIns: ReloadPages=" + Decimal(reloadPages); });
    if (auto entry = library.browser.reloadplugins) entry(reloadPages);
  });
}

// The Java interface never reaches the browser.
void* NPN_GetJavaEnv(Library& library) noexcept {
  // The Java calls bypass Announced and write their line directly, only while logging, and always
  // answer nullptr.
  return GuardedExport(library, static_cast<void*>(nullptr), [&]() -> void* {
    Trace& trace = library.trace;
    trace.ShowCall(kPluginCallTitle, "NPN_GetJavaEnv");
    if (trace.Logging()) {
      trace.Write("NPN_GetJavaEnv - Attention: not supported by Netscape/2!");
      trace.EndLine();
    }
    return nullptr;
  });
}

void* NPN_GetJavaPeer(Library& library, NPP instance) noexcept {
  return GuardedExport(library, static_cast<void*>(nullptr), [&]() -> void* {
    Trace& trace = library.trace;
    trace.ShowCall(kPluginCallTitle, "No Java interface!");
    if (trace.Logging()) {
      // The instance number is looked up only inside the logging branch.
      trace.WriteInstancePrefix(library.modules.LookUp(instance).number);
      trace.Write("NPN_GetJavaPeer - Attention: not supported by Netscape/2!");
      trace.EndLine();
    }
    return nullptr;
  });
}

NPError NPN_GetURLNotify(Library& library, NPP instance, const char* url, const char* target,
                         void* notifyData) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    AnnouncedCall call = Announced(library, instance, "NPN_GetURLNotify", [&] {
      return "NPN_GetURLNotify: URL=" + Traced{url} + " Target=" + Traced{target};
    });
    // Same as NPN_GetURL, with notifyData passed on for the browser's later NPP_URLNotify.
    auto entry = library.browser.geturlnotify;
    if (entry == nullptr) return NPERR_NO_ERROR;
    return call.TraceResult(entry(instance, url, target, notifyData));
  });
}

NPError NPN_PostURLNotify(Library& library, NPP instance, const char* url, const char* target,
                          uint32_t length, const char* buffer, NPBool isFile,
                          void* notifyData) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    AnnouncedCall call = Announced(library, instance, "NPN_PostURLNotify", [&] {
      return "NPN_PostURLNotify: URL=" + Traced{url} + " Target=" + Traced{target} +
             " Len=" + Hex(length) + "IsFile=" + Decimal(isFile);
    });
    // Same as NPN_PostURL, with notifyData passed on as well.
    auto entry = library.browser.posturlnotify;
    if (entry == nullptr) return NPERR_NO_ERROR;
    return call.TraceResult(entry(instance, url, target, length, buffer, isFile, notifyData));
  });
}

// Value-initialising the whole table sets every entry to null, then the saved size and version are
// written back, so the table keeps its shape but offers no functions.
void ClearForwardingTable(NPNetscapeFuncsFull& table) {
  uint16_t size = table.head.size;
  uint16_t version = table.head.version;
  table = NPNetscapeFuncsFull{};
  table.head.size = size;
  table.head.version = version;
}

}  // namespace quorvex
