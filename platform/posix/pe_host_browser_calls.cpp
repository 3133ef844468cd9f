// The browser calls a hosted module makes: its ids turned back into the browser's instances and
// streams, the call made through the browser's own table on this thread, the results written.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/pe_host_browser_calls.h"

namespace os2host {
namespace {

using qvwire::Call;
using qvwire::Kind;
using qvwire::Reader;
using qvwire::Writer;

// Keeps an absent text apart from an empty one: a missing field reaches the browser as null, an
// empty one as an empty string.
const char* TextOrNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

// The browser's notify data for a call of the module is the module's notify id: the browser only
// hands it back, and it never points anywhere.
void* NotifyToken(std::uint32_t notifyId) {
  // The pointer's value is the id itself: notify id 7 is passed as the address 7.
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(notifyId));
}

// Most answers are a return frame holding only a 16-bit NPError; WritePiece also uses it to send 0
// or 1.
Writer ErrorAnswer(Call call, NPError error) {
  Writer answer(Kind::kReturn, call);
  answer.U16(static_cast<std::uint16_t>(error));
  return answer;
}

// Every field is read before anything is checked, so intact() reports a short frame wherever it
// ended. A missing instance, a damaged frame or a browser without the needed entry is answered
// with NPERR_INVALID_PARAM.
Writer GetURL(HostedObjects& host, NPP instance, Reader& call, bool notify) {
  std::optional<std::string> url = call.Text();
  std::optional<std::string> window = call.Text();
  std::uint32_t notifyId = notify ? call.U32() : 0;
  Call answered = notify ? Call::kGetURLNotify : Call::kGetURL;
  NPN_GetURLProc plain = host.browser.geturl;
  NPN_GetURLNotifyProc notifying = host.browser.geturlnotify;
  if (instance == nullptr || !call.intact() || (notify ? !notifying : !plain))
    return ErrorAnswer(answered, NPERR_INVALID_PARAM);
  return ErrorAnswer(answered, notify ? notifying(instance, TextOrNull(url), TextOrNull(window),
                                                  NotifyToken(notifyId))
                                      : plain(instance, TextOrNull(url), TextOrNull(window)));
}

// A file the module posts is named as Wine shows it, where drive Z: is the host's root.
std::string HostFileName(std::string_view name) {
  // Only names on drive Z: change. "Z:\tmp\a.dat" drops "Z:" and has its backslashes turned to
  // slashes, giving "/tmp/a.dat"; names on any other drive pass unchanged.
  bool onDriveZ =
      name.size() >= 3 && (name[0] == 'Z' || name[0] == 'z') && name.substr(1, 2) == ":\\";
  if (!onDriveZ) return std::string(name);
  std::string path(name.substr(2));
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// With the file flag set, the data is a file name and is converted to a host path; without it, the
// bytes are posted as they are.
Writer PostURL(HostedObjects& host, NPP instance, Reader& call, bool notify) {
  std::optional<std::string> url = call.Text();
  std::optional<std::string> window = call.Text();
  std::span<const std::uint8_t> data = call.Data();
  NPBool file = call.U8();
  std::uint32_t notifyId = notify ? call.U32() : 0;
  Call answered = notify ? Call::kPostURLNotify : Call::kPostURL;
  if (instance == nullptr || !call.intact() ||
      (notify ? !host.browser.posturlnotify : !host.browser.posturl))
    return ErrorAnswer(answered, NPERR_INVALID_PARAM);
  std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  std::string buffer = file ? HostFileName(bytes) : std::string(bytes);
  // The length passed on is the buffer's, so for a file it counts the converted name.
  uint32_t length = static_cast<uint32_t>(buffer.size());
  return ErrorAnswer(
      answered,
      notify ? host.browser.posturlnotify(instance, TextOrNull(url), TextOrNull(window), length,
                                          buffer.c_str(), file, NotifyToken(notifyId))
             : host.browser.posturl(instance, TextOrNull(url), TextOrNull(window), length,
                                    buffer.c_str(), file));
}

Writer RequestRead(HostedObjects& host, Reader& call) {
  NPStream* stream = host.Stream(call.U32());
  std::uint32_t count = call.U32();
  std::vector<NPByteRange> ranges;
  // The loop stops at the first short read, so a huge count cannot run on past the frame's end.
  for (std::uint32_t i = 0; i < count && call.intact(); ++i)
    ranges.push_back(NPByteRange{call.I32(), call.U32(), nullptr});
  if (stream == nullptr || !call.intact() || !host.browser.requestread)
    return ErrorAnswer(Call::kRequestRead, NPERR_INVALID_PARAM);
  // Ranges are linked only once the vector stops growing, because push_back may move the elements
  // and leave earlier next pointers dangling.
  for (size_t i = 0; i + 1 < ranges.size(); ++i) ranges[i].next = &ranges[i + 1];
  return ErrorAnswer(Call::kRequestRead,
                     host.browser.requestread(stream, ranges.empty() ? nullptr : ranges.data()));
}

Writer NewStream(HostedObjects& host, NPP instance, std::uint32_t instanceId, Reader& call) {
  std::optional<std::string> type = call.Text();
  std::optional<std::string> window = call.Text();
  if (instance == nullptr || !call.intact() || !host.browser.newstream)
    return ErrorAnswer(Call::kNewStreamFromPlugin, NPERR_INVALID_PARAM);
  std::string mimeType = type.value_or("");
  NPStream* stream = nullptr;
  NPError error = host.browser.newstream(instance, type ? mimeType.data() : nullptr,
                                         TextOrNull(window), &stream);
  // A success with no stream is answered as a generic failure, since there would be nothing to
  // register or describe.
  if (error == NPERR_NO_ERROR && stream == nullptr) error = NPERR_GENERIC_ERROR;
  Writer answer = ErrorAnswer(Call::kNewStreamFromPlugin, error);
  if (error != NPERR_NO_ERROR) return answer;
  // The stream is registered under the instance's id, and that new id leads the answer, followed
  // by the stream's URL, end and last-modified values.
  answer.U32(host.AddStream(stream, instanceId));
  answer.Text(stream->url).U32(stream->end).U32(stream->lastmodified);
  return answer;
}

// A piece of a large write is kept until the write's last frame; pieces of another stream than
// the kept ones start over.
Writer WritePiece(HostedObjects& host, Reader& call) {
  std::uint32_t streamId = call.U32();
  std::span<const std::uint8_t> data = call.Data();
  // 1 means failure and 0 success. The stream id must already be known before a piece is kept.
  if (!call.intact() || host.Stream(streamId) == nullptr) return ErrorAnswer(Call::kWritePiece, 1);
  // Pieces kept for stream 3 are dropped when a piece for stream 5 arrives.
  if (host.writePiecesStream != streamId) host.writePieces.clear();
  host.writePiecesStream = streamId;
  // No NPN_Write carries more than its 32-bit signed length.
  if (host.writePieces.size() + data.size() > 0x7fffffff) {
    host.writePieces.clear();
    return ErrorAnswer(Call::kWritePiece, 1);
  }
  host.writePieces.insert(host.writePieces.end(), data.begin(), data.end());
  return ErrorAnswer(Call::kWritePiece, 0);
}

Writer Write(HostedObjects& host, NPP instance, Reader& call) {
  std::uint32_t streamId = call.U32();
  NPStream* stream = host.Stream(streamId);
  std::span<const std::uint8_t> data = call.Data();
  std::vector<std::uint8_t> buffer;
  // Kept pieces are used only when they belong to this stream, but they are cleared in every case,
  // so a write to another stream discards them.
  if (host.writePiecesStream == streamId) buffer = std::move(host.writePieces);
  host.writePieces.clear();
  host.writePiecesStream = 0;
  Writer answer(Kind::kReturn, Call::kWriteFromPlugin);
  // Answers -1, the failed-write result of NPN_Write, when the frame, instance, stream or browser
  // entry is missing, or the total is too long.
  if (instance == nullptr || stream == nullptr || !call.intact() || !host.browser.write ||
      buffer.size() + data.size() > 0x7fffffff) {
    answer.I32(-1);
    return answer;
  }
  buffer.insert(buffer.end(), data.begin(), data.end());
  answer.I32(
      host.browser.write(instance, stream, static_cast<int32_t>(buffer.size()), buffer.data()));
  return answer;
}

// The browser's allocator is asked for the block the host allocates, so that the browser sees
// the module's memory as it would in process; the browser's block is never touched.
Writer MemAlloc(HostedObjects& host, Reader& call) {
  std::uint32_t size = call.U32();
  Writer answer(Kind::kReturn, Call::kMemAlloc);
  // A block the browser does not give is answered with id 0.
  void* block = call.intact() && host.browser.memalloc ? host.browser.memalloc(size) : nullptr;
  answer.U32(block != nullptr ? host.AddBlock(block) : 0);
  return answer;
}

Writer MemFree(HostedObjects& host, Reader& call) {
  std::uint32_t id = call.U32();
  void* block = host.TakeBlock(id);
  // Only the browser's own blocks are handed back to it; an id of 0 stands for null.
  if (call.intact() && (block != nullptr || id == 0) && host.browser.memfree)
    host.browser.memfree(block);
  return Writer(Kind::kReturn, Call::kMemFree);
}

Writer DestroyStream(HostedObjects& host, NPP instance, Reader& call) {
  std::uint32_t streamId = call.U32();
  NPReason reason = static_cast<NPReason>(call.U16());
  NPStream* stream = host.Stream(streamId);
  if (instance == nullptr || stream == nullptr || !call.intact() || !host.browser.destroystream)
    return ErrorAnswer(Call::kDestroyStreamFromPlugin, NPERR_INVALID_PARAM);
  NPError error = host.browser.destroystream(instance, stream, reason);
  // The stream's id is dropped after the browser's call, whatever error that call returned.
  host.RemoveStream(streamId);
  return ErrorAnswer(Call::kDestroyStreamFromPlugin, error);
}

}  // namespace

Writer ServeBrowserCall(HostedObjects& host, Reader& call) {
  // These four calls carry no instance id, so none is read and the lookup is made with id 0.
  bool withoutInstance = call.call() == Call::kRequestRead || call.call() == Call::kReloadPlugins ||
                         call.call() == Call::kMemAlloc || call.call() == Call::kMemFree;
  std::uint32_t instanceId = withoutInstance ? 0 : call.U32();
  NPP instance = host.Instance(instanceId);
  switch (call.call()) {
    case Call::kGetURL:
      return GetURL(host, instance, call, false);
    case Call::kGetURLNotify:
      return GetURL(host, instance, call, true);
    case Call::kPostURL:
      return PostURL(host, instance, call, false);
    case Call::kPostURLNotify:
      return PostURL(host, instance, call, true);
    case Call::kRequestRead:
      return RequestRead(host, call);
    case Call::kNewStreamFromPlugin:
      return NewStream(host, instance, instanceId, call);
    case Call::kWritePiece:
      return WritePiece(host, call);
    case Call::kWriteFromPlugin:
      return Write(host, instance, call);
    case Call::kMemAlloc:
      return MemAlloc(host, call);
    case Call::kMemFree:
      return MemFree(host, call);
    case Call::kDestroyStreamFromPlugin:
      return DestroyStream(host, instance, call);
    case Call::kStatus: {
      std::optional<std::string> message = call.Text();
      if (instance != nullptr && call.intact() && host.browser.status)
        host.browser.status(instance, TextOrNull(message));
      return Writer(Kind::kReturn, Call::kStatus);
    }
    case Call::kUserAgent: {
      Writer answer(Kind::kReturn, Call::kUserAgent);
      // Asked even when no instance was found; with no browser entry, the answer carries no text.
      answer.Text(host.browser.uagent ? host.browser.uagent(instance) : nullptr);
      return answer;
    }
    case Call::kReloadPlugins: {
      NPBool reloadPages = call.U8();
      if (host.browser.reloadplugins) host.browser.reloadplugins(reloadPages);
      return Writer(Kind::kReturn, Call::kReloadPlugins);
    }
    default:
      // Any other call is answered with an invalid-parameter error under its own call code.
      return ErrorAnswer(call.call(), NPERR_INVALID_PARAM);
  }
}

}  // namespace os2host
