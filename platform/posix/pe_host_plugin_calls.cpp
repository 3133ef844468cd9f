/*
 * Turns each NPAPI call from the browser into a call frame for the hosted module and reads the
 * answer back into the browser's records. Each function builds a request with Request, sends it
 * through Ask on the PeHost, and decodes the reply with Reader. Instances and streams cross the
 * link only as ids from host.objects(): they are registered before NPP_New and NPP_NewStream are
 * asked, and dropped on destroy or on failure. A call that got no answer returns a fallback value
 * with the host's fault number, which the caller raises.
 */
#include "platform/posix/pe_host_plugin_calls.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/host_paths.h"
#include "platform/posix/wine_prefix.h"

namespace os2host {
namespace {

using qvwire::Call;
using qvwire::Kind;
using qvwire::Reader;
using qvwire::Writer;

// The answer to a call, or the fault that took it; a module no longer entered answers neither.
struct Answer {
  // Empty both when the module could not be entered and when the call got no answer; only the
  // second sets fault.
  std::optional<std::vector<std::uint8_t>> body;
  ULONG fault = 0;
};

Answer Ask(PeHost& host, Writer& call) {
  // No fault is recorded here, so callers return their fallback value and nothing is raised.
  if (!host.enterable()) return {};
  Answer answer;
  answer.body = host.Call(call);
  // The host's fault is read only after a failed call, so a body always comes with fault 0.
  if (!answer.body) answer.fault = host.fault();
  return answer;
}

Writer Request(Call call) {
  return Writer(Kind::kCall, call);
}

// Asks and reads an NPError; failure reads as the error given.
Forwarded<NPError> AskError(PeHost& host, Writer& call, NPError failure = NPERR_GENERIC_ERROR) {
  Answer answer = Ask(host, call);
  if (!answer.body) return {failure, answer.fault};
  Reader reader(*answer.body);
  NPError error = static_cast<NPError>(reader.U16());
  // A reply too short to hold the 16-bit error fails intact(), and the failure value is returned
  // instead of a partial read.
  return {reader.intact() ? error : failure, 0};
}

void PutWindow(Writer& call, const NPWindow& window) {
  // Handle, x, y, width and height, then the clip rectangle as 16-bit top, left, bottom, right:
  // the window layout shared by SetWindow and Print.
  call.U32(window.window).I32(window.x).I32(window.y).U32(window.width).U32(window.height);
  call.U16(window.clipRect.top).U16(window.clipRect.left);
  call.U16(window.clipRect.bottom).U16(window.clipRect.right);
}

// The id of a stream of the browser's; 0 when it is not one the module was given.
std::uint32_t StreamCall(Writer& call, PeHost& host, NPP instance, NPStream* stream) {
  std::uint32_t streamId = host.objects().StreamId(stream);
  // An instance or stream that is not registered goes out as id 0 rather than stopping the call.
  call.U32(host.objects().InstanceId(instance)).U32(streamId);
  return streamId;
}

std::uint32_t NotifyId(void* notifyData) {
  // Only the low 32 bits of the pointer travel as the notification id.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(notifyData));
}

// The module reads a file the browser names through Wine's drive Z:.
std::string Win32FileName(const char* fileName) {
  if (fileName == nullptr) return {};
  HostPath host = ResolvePath(fileName);
  // If ResolvePath fails, the browser's name is used as given.
  std::string path = host.error == NO_ERROR ? host.path : fileName;
  // Empty and relative paths are passed on unchanged; only absolute ones are turned into Wine
  // drive paths.
  if (path.empty() || path[0] != '/') return path;
  return WineDrivePath(path);
}

}  // namespace

Forwarded<NPError> ForwardGetEntryPoints(PeHost& host, NPPluginFuncs* functions,
                                         const NPPluginFuncs& forwarders) {
  // A null table is refused without asking the host.
  if (functions == nullptr) return {NPERR_INVALID_FUNCTABLE_ERROR, 0};
  Writer call = Request(Call::kGetEntryPoints);
  Answer answer = Ask(host, call);
  if (!answer.body) return {NPERR_GENERIC_ERROR, answer.fault};
  Reader reader(*answer.body);
  NPError error = static_cast<NPError>(reader.U16());
  std::uint16_t version = reader.U16();
  std::uint32_t present = reader.U32();
  // The error, version and presence mask are all read before any of them is trusted.
  if (!reader.intact()) return {NPERR_GENERIC_ERROR, 0};
  // On the module's error the caller's table is left as it was.
  if (error != NPERR_NO_ERROR) return {error, 0};
  // Each bit set in present selects the slot's forwarder; a missing function stays null, so the
  // browser sees it as absent. With only kHasNew and kHasDestroy set, newp and destroy are filled
  // and the other nine are null.
  auto take = [present](std::uint32_t bit, auto forwarder) {
    return (present & bit) != 0 ? forwarder : nullptr;
  };
  functions->version = version;
  functions->newp = take(qvwire::kHasNew, forwarders.newp);
  functions->destroy = take(qvwire::kHasDestroy, forwarders.destroy);
  functions->setwindow = take(qvwire::kHasSetWindow, forwarders.setwindow);
  functions->newstream = take(qvwire::kHasNewStream, forwarders.newstream);
  functions->destroystream = take(qvwire::kHasDestroyStream, forwarders.destroystream);
  functions->asfile = take(qvwire::kHasStreamAsFile, forwarders.asfile);
  functions->writeready = take(qvwire::kHasWriteReady, forwarders.writeready);
  functions->write = take(qvwire::kHasWrite, forwarders.write);
  functions->print = take(qvwire::kHasPrint, forwarders.print);
  functions->event = take(qvwire::kHasHandleEvent, forwarders.event);
  functions->urlnotify = take(qvwire::kHasURLNotify, forwarders.urlnotify);
  functions->javaClass = nullptr;
  return {error, 0};
}

Forwarded<NPError> ForwardInitialize(PeHost& host, NPNetscapeFuncs* browser) {
  if (browser == nullptr) return {NPERR_INVALID_FUNCTABLE_ERROR, 0};
  // The kept table is zeroed, then filled with the smaller of the browser's declared size and
  // ours: a shorter table leaves the remaining entries null, and a longer one is cut at our size.
  host.objects().browser = NPNetscapeFuncs{};
  std::memcpy(&host.objects().browser, browser,
              std::min<size_t>(browser->size, sizeof host.objects().browser));
  Writer call = Request(Call::kInitialize);
  // Only the browser's version is sent; the table stays in this process for the module's calls
  // back.
  call.U16(browser->version);
  return AskError(host, call);
}

Forwarded<NPError> ForwardShutdown(PeHost& host) {
  Writer call = Request(Call::kShutdown);
  return AskError(host, call);
}

Forwarded<NPError> ForwardNew(PeHost& host, NPMIMEType type, NPP instance, uint16_t mode,
                              int16_t argc, char* argn[], char* argv[], NPSavedData* saved) {
  if (instance == nullptr) return {NPERR_INVALID_INSTANCE_ERROR, 0};
  // The id exists before the call and is removed again if the module refuses.
  std::uint32_t id = host.objects().AddInstance(instance);
  Writer call = Request(Call::kNew);
  call.U32(id).Text(type).U16(mode);
  // A negative argc or a null name or value array sends zero pairs.
  std::uint32_t count = argc > 0 && argn != nullptr && argv != nullptr ? argc : 0;
  call.U32(count);
  for (std::uint32_t i = 0; i < count; ++i) call.Text(argn[i]).Text(argv[i]);
  // Saved data with a null buffer or a negative length is sent as absent: flag 0 and empty data.
  bool hasSaved = saved != nullptr && saved->buf != nullptr && saved->len >= 0;
  call.U8(hasSaved ? 1 : 0);
  call.Data(hasSaved ? std::span<const std::uint8_t>(static_cast<std::uint8_t*>(saved->buf),
                                                     static_cast<size_t>(saved->len))
                     : std::span<const std::uint8_t>());
  Forwarded<NPError> result = AskError(host, call);
  // No answer reads as NPERR_GENERIC_ERROR, so it also removes the instance.
  if (result.value != NPERR_NO_ERROR) host.objects().RemoveInstance(id);
  return result;
}

Forwarded<NPError> ForwardDestroy(PeHost& host, NPP instance, NPSavedData** save) {
  std::uint32_t id = host.objects().InstanceId(instance);
  // An instance this process never registered is refused without asking.
  if (id == 0) return {NPERR_INVALID_INSTANCE_ERROR, 0};
  Writer call = Request(Call::kDestroy);
  call.U32(id);
  Answer answer = Ask(host, call);
  // The instance and its streams are forgotten whatever the answer, even when the module faulted.
  host.objects().RemoveInstance(id);
  if (!answer.body) return {NPERR_GENERIC_ERROR, answer.fault};
  Reader reader(*answer.body);
  NPError error = static_cast<NPError>(reader.U16());
  bool hasSaved = reader.U8() != 0;
  std::span<const std::uint8_t> bytes = reader.Data();
  // Saved data becomes the browser's, in memory of the browser's allocator.
  if (save != nullptr && hasSaved && reader.intact() && host.objects().browser.memalloc) {
    auto* saved = static_cast<NPSavedData*>(host.objects().browser.memalloc(sizeof(NPSavedData)));
    void* buffer = host.objects().browser.memalloc(static_cast<uint32_t>(bytes.size()));
    if (saved != nullptr && buffer != nullptr) {
      if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
      saved->len = static_cast<int32_t>(bytes.size());
      saved->buf = buffer;
      *save = saved;
    } else if (host.objects().browser.memfree) {
      host.objects().browser.memfree(saved);
      host.objects().browser.memfree(buffer);
    }
  }
  return {error, 0};
}

Forwarded<NPError> ForwardSetWindow(PeHost& host, NPP instance, NPWindow* window) {
  Writer call = Request(Call::kSetWindow);
  call.U32(host.objects().InstanceId(instance)).U8(window != nullptr ? 1 : 0);
  // A null window is sent as flag 0 and a zeroed window, so the frame layout stays the same.
  PutWindow(call, window != nullptr ? *window : NPWindow{});
  return AskError(host, call);
}

Forwarded<NPError> ForwardNewStream(PeHost& host, NPP instance, NPMIMEType type, NPStream* stream,
                                    NPBool seekable, uint16_t* streamType) {
  std::uint32_t instanceId = host.objects().InstanceId(instance);
  // A null stream is answered with the invalid-instance error too.
  if (instanceId == 0 || stream == nullptr) return {NPERR_INVALID_INSTANCE_ERROR, 0};
  std::uint32_t streamId = host.objects().AddStream(stream, instanceId);
  Writer call = Request(Call::kNewStream);
  call.U32(instanceId).Text(type).U32(streamId).Text(stream->url);
  call.U32(stream->end).U32(stream->lastmodified).U32(NotifyId(stream->notifyData));
  // NP_NORMAL is offered when the browser gave no place for the stream type.
  call.U8(seekable).U16(streamType != nullptr ? *streamType : NP_NORMAL);
  Answer answer = Ask(host, call);
  if (!answer.body) {
    host.objects().RemoveStream(streamId);
    return {NPERR_GENERIC_ERROR, answer.fault};
  }
  Reader reader(*answer.body);
  NPError error = static_cast<NPError>(reader.U16());
  std::uint16_t chosen = reader.U16();
  // On the module's error the stream id is dropped; the chosen type is written back only on
  // success.
  if (error != NPERR_NO_ERROR)
    host.objects().RemoveStream(streamId);
  else if (streamType != nullptr)
    *streamType = chosen;
  return {error, 0};
}

Forwarded<NPError> ForwardDestroyStream(PeHost& host, NPP instance, NPStream* stream,
                                        NPReason reason) {
  Writer call = Request(Call::kDestroyStream);
  // The id is kept so the stream can be forgotten after the call; an unknown stream yields 0, and
  // erasing 0 removes nothing because 0 is never issued.
  std::uint32_t streamId = StreamCall(call, host, instance, stream);
  call.U16(static_cast<std::uint16_t>(reason));
  Forwarded<NPError> result = AskError(host, call);
  host.objects().RemoveStream(streamId);
  return result;
}

Forwarded<bool> ForwardStreamAsFile(PeHost& host, NPP instance, NPStream* stream,
                                    const char* fileName) {
  Writer call = Request(Call::kStreamAsFile);
  StreamCall(call, host, instance, stream);
  std::string win32Name = Win32FileName(fileName);
  // A null name is sent as null text, not as an empty one.
  call.Text(fileName != nullptr ? win32Name.c_str() : nullptr);
  Answer answer = Ask(host, call);
  // True means only that the host answered.
  return {answer.body.has_value(), answer.fault};
}

Forwarded<int32_t> ForwardWriteReady(PeHost& host, NPP instance, NPStream* stream) {
  Writer call = Request(Call::kWriteReady);
  StreamCall(call, host, instance, stream);
  Answer answer = Ask(host, call);
  // No answer reads as 0 bytes ready.
  if (!answer.body) return {0, answer.fault};
  Reader reader(*answer.body);
  return {reader.I32(), 0};
}

Forwarded<int32_t> ForwardWrite(PeHost& host, NPP instance, NPStream* stream, int32_t offset,
                                int32_t length, void* buffer) {
  Writer call = Request(Call::kWrite);
  StreamCall(call, host, instance, stream);
  call.I32(offset);
  // More than a frame carries is offered in part: NPP_Write takes what it takes, and the
  // browser offers the rest again.
  size_t offered = std::min<size_t>(length > 0 ? size_t(length) : 0, qvwire::kMaximumData);
  call.Data(buffer != nullptr && offered > 0
                ? std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(buffer), offered)
                : std::span<const std::uint8_t>());
  Answer answer = Ask(host, call);
  // No answer reads as -1.
  if (!answer.body) return {-1, answer.fault};
  Reader reader(*answer.body);
  return {reader.I32(), 0};
}

Forwarded<bool> ForwardPrint(PeHost& host, NPP instance, NPPrint* print) {
  // A null print record is reported as not printed, and the host is not asked.
  if (print == nullptr) return {false, 0};
  Writer call = Request(Call::kPrint);
  call.U32(host.objects().InstanceId(instance)).U16(print->mode);
  // A full-page print sends its two flags; an embedded one sends its window.
  if (print->mode == NP_FULL)
    call.U8(print->print.fullPrint.pluginPrinted).U8(print->print.fullPrint.printOne);
  else
    PutWindow(call, print->print.embedPrint.window);
  Answer answer = Ask(host, call);
  if (!answer.body) return {false, answer.fault};
  Reader reader(*answer.body);
  NPBool printed = reader.U8();
  // The module's answer is written back only for a full-page print; true means the host answered.
  if (print->mode == NP_FULL) print->print.fullPrint.pluginPrinted = printed;
  return {true, 0};
}

Forwarded<int16_t> ForwardHandleEvent(PeHost& host, NPP instance, void* event) {
  // A null event is reported as unhandled without asking the host.
  if (event == nullptr) return {0, 0};
  const NPEvent& message = *static_cast<const NPEvent*>(event);
  Writer call = Request(Call::kHandleEvent);
  // wParam and lParam are sent as 64-bit values.
  call.U32(host.objects().InstanceId(instance))
      .U32(message.event)
      .U64(message.wParam)
      .U64(message.lParam);
  Answer answer = Ask(host, call);
  if (!answer.body) return {0, answer.fault};
  Reader reader(*answer.body);
  // The 16-bit answer is read back as a signed value.
  return {static_cast<int16_t>(reader.U16()), 0};
}

Forwarded<bool> ForwardURLNotify(PeHost& host, NPP instance, const char* url, NPReason reason,
                                 void* notifyData) {
  Writer call = Request(Call::kURLNotify);
  call.U32(host.objects().InstanceId(instance)).Text(url).U16(static_cast<std::uint16_t>(reason));
  // The notification's data goes out as its 32-bit id.
  call.U32(NotifyId(notifyData));
  Answer answer = Ask(host, call);
  return {answer.body.has_value(), answer.fault};
}

Forwarded<bool> ForwardEcho(PeHost& host, std::span<const std::uint8_t> bytes) {
  Writer call = Request(Call::kEcho);
  call.Data(bytes);
  Answer answer = Ask(host, call);
  // True means the host answered; the echoed bytes are not compared.
  return {answer.body.has_value(), answer.fault};
}

}  // namespace os2host
