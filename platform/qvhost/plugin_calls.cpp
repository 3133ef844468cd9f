// Each call into the module rebuilds its arguments from the frame as the host's own records,
// makes the call, and answers with the results.
#include "platform/qvhost/plugin_calls.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qvhost/browser_calls.h"
#include "platform/qvhost/host_channel.h"
#include "platform/qvhost/host_module.h"
#include "platform/qvhost/host_objects.h"

namespace qvhost {
namespace {

using qvwire::Call;
using qvwire::Kind;
using qvwire::Reader;
using qvwire::Writer;

// The module's NP_* entries, set by FindPluginExports. ServeCall calls g_initialize with no null
// test. A missing NP_Shutdown is allowed: kShutdown then answers NPERR_NO_ERROR without calling
// anything.
NP_GetEntryPointsProc g_getEntryPoints = nullptr;
NP_InitializeProc g_initialize = nullptr;
NP_ShutdownProc g_shutdown = nullptr;
// Plug-ins built for a later NPAPI fill in fields past the table's end whatever its size says
// (Wine's npmshtml writes four more): the table has zeroed room behind it for them.
struct PluginTableWithRoom {
  NPPluginFuncs functions;
  void* later[64];
};
// One table serves every instance of the module. GetEntryPoints refills it, and each NPP call
// below tests its own pointer before calling it.
PluginTableWithRoom g_pluginTable{};
NPPluginFuncs& g_plugin = g_pluginTable.functions;

// Casts the address HostedModuleExport gives for name to the caller's function type.
// FindPluginExports tests the results.
template <typename Procedure>
Procedure ExportOf(const char* name) {
  return reinterpret_cast<Procedure>(HostedModuleExport(name));
}

// Every answer is a kReturn frame that carries the call it answers, so the loading process can
// pair it with its innermost call in progress.
Writer Answer(Call call) {
  return Writer(Kind::kReturn, call);
}

// A window as the loading process writes it into a call; the handle crosses as a number.
NPWindow ReadWindow(Reader& call) {
  // The fields are read in the order the sender writes them: handle, x, y, width, height, then the
  // clip rectangle in NPRect order (top, left, bottom, right). The handle crosses in only 32 bits.
  NPWindow window{};
  window.window = reinterpret_cast<void*>(static_cast<std::uintptr_t>(call.U32()));
  window.x = call.I32();
  window.y = call.I32();
  window.width = call.U32();
  window.height = call.U32();
  window.clipRect = NPRect{call.U16(), call.U16(), call.U16(), call.U16()};
  return window;
}

// A text kept while the call runs; null where the caller sent none.
const char* TextOrNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

// Used for every answer that is nothing but an NPError, success included.
void AnswerError(Call call, NPError error) {
  Writer answer = Answer(call);
  answer.U16(static_cast<std::uint16_t>(error));
  SendFrame(answer);
}

// Tells the loading process which NPP functions it may ask for. For example, a module that filled
// in only newp and destroy yields 1|2 = 3.
std::uint32_t FunctionBits(const NPPluginFuncs& functions) {
  std::uint32_t bits = 0;
  if (functions.newp) bits |= qvwire::kHasNew;
  if (functions.destroy) bits |= qvwire::kHasDestroy;
  if (functions.setwindow) bits |= qvwire::kHasSetWindow;
  if (functions.newstream) bits |= qvwire::kHasNewStream;
  if (functions.destroystream) bits |= qvwire::kHasDestroyStream;
  if (functions.asfile) bits |= qvwire::kHasStreamAsFile;
  if (functions.writeready) bits |= qvwire::kHasWriteReady;
  if (functions.write) bits |= qvwire::kHasWrite;
  if (functions.print) bits |= qvwire::kHasPrint;
  if (functions.event) bits |= qvwire::kHasHandleEvent;
  if (functions.urlnotify) bits |= qvwire::kHasURLNotify;
  return bits;
}

void GetEntryPoints() {
  // Cleared first so that no pointer, or later field, from an earlier call survives into this
  // answer.
  g_pluginTable = PluginTableWithRoom{};
  // Today's size: plug-ins written after the 4.x era refuse a smaller table.
  g_plugin.size = sizeof(NPPluginFuncsFull);
  NPError error = g_getEntryPoints(&g_plugin);
  Writer answer = Answer(Call::kGetEntryPoints);
  // The answer holds the error, the version the module wrote, and the function bits.
  answer.U16(static_cast<std::uint16_t>(error)).U16(g_plugin.version).U32(FunctionBits(g_plugin));
  SendFrame(answer);
}

// Frame: instance id, MIME type, mode, name/value count, that many name/value texts, a saved-data
// flag, then the saved bytes.
void New(Reader& call) {
  std::uint32_t id = call.U32();
  std::optional<std::string> type = call.Text();
  std::uint16_t mode = call.U16();
  std::uint32_t count = call.U32();
  std::vector<std::string> names;
  std::vector<std::string> values;
  // The loop stops once the reader breaks, so a huge count in a short frame does not run on.
  for (std::uint32_t i = 0; i < count && call.intact(); ++i) {
    names.push_back(call.Text().value_or(""));
    values.push_back(call.Text().value_or(""));
  }
  bool hasSaved = call.U8() != 0;
  std::span<const std::uint8_t> savedBytes = call.Data();
  // argc is an int16, so more than 0x7fff (32767) arguments cannot be passed. Every field is read
  // before this test.
  if (!call.intact() || !g_plugin.newp || count > 0x7fff)
    return AnswerError(Call::kNew, NPERR_GENERIC_ERROR);
  std::vector<char*> argn;
  std::vector<char*> argv;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The pointers point into names and values. Those vectors are not resized again, so the
    // pointers stay valid while newp runs.
    argn.push_back(names[i].data());
    argv.push_back(values[i].data());
  }
  // Saved data becomes the module's own, in its memory, as a browser hands it over.
  NPSavedData* saved = nullptr;
  if (hasSaved) {
    saved = static_cast<NPSavedData*>(std::malloc(sizeof(NPSavedData)));
    saved->len = static_cast<std::int32_t>(savedBytes.size());
    // At least one byte, so even empty saved data gets its own buffer.
    saved->buf = std::malloc(savedBytes.size() > 0 ? savedBytes.size() : 1);
    if (!savedBytes.empty()) std::memcpy(saved->buf, savedBytes.data(), savedBytes.size());
  }
  // The instance is recorded before newp runs and dropped again if newp fails. Only instances the
  // module accepted stay recorded.
  HostInstance& instance = Objects().AddInstance(id);
  std::string mimeType = type.value_or("");
  NPError error = g_plugin.newp(type ? mimeType.data() : nullptr, &instance.npp, mode,
                                static_cast<std::int16_t>(count), argn.data(), argv.data(), saved);
  if (error != NPERR_NO_ERROR) Objects().RemoveInstance(id);
  AnswerError(Call::kNew, error);
}

void Destroy(Reader& call) {
  HostInstance* instance = Objects().Instance(call.U32());
  if (instance == nullptr || !g_plugin.destroy)
    return AnswerError(Call::kDestroy, NPERR_INVALID_INSTANCE_ERROR);
  NPSavedData* saved = nullptr;
  NPError error = g_plugin.destroy(&instance->npp, &saved);
  // The instance is dropped whatever destroy returns.
  Objects().RemoveInstance(instance->id);
  Writer answer = Answer(Call::kDestroy);
  answer.U16(static_cast<std::uint16_t>(error));
  // Saved data is sent only when it has a buffer and a non-negative length. In every case the
  // records the module handed back are freed below.
  bool hasSaved = saved != nullptr && saved->buf != nullptr && saved->len >= 0;
  answer.U8(hasSaved ? 1 : 0);
  answer.Data(hasSaved ? std::span<const std::uint8_t>(static_cast<std::uint8_t*>(saved->buf),
                                                       static_cast<std::size_t>(saved->len))
                       : std::span<const std::uint8_t>());
  if (saved != nullptr) {
    FreeModuleMemory(saved->buf);
    FreeModuleMemory(saved);
  }
  SendFrame(answer);
}

void SetWindow(Reader& call) {
  HostInstance* instance = Objects().Instance(call.U32());
  bool hasWindow = call.U8() != 0;
  NPWindow window = ReadWindow(call);
  // All fields are read before this test, so a frame for an unknown instance is still read to its
  // end.
  if (instance == nullptr || !call.intact() || !g_plugin.setwindow)
    return AnswerError(Call::kSetWindow, NPERR_INVALID_INSTANCE_ERROR);
  // The window is kept in the instance, so the pointer handed to setwindow outlives this call.
  instance->window = window;
  AnswerError(Call::kSetWindow,
              g_plugin.setwindow(&instance->npp, hasWindow ? &instance->window : nullptr));
}

void NewStream(Reader& call) {
  HostInstance* instance = Objects().Instance(call.U32());
  std::optional<std::string> type = call.Text();
  std::uint32_t streamId = call.U32();
  std::optional<std::string> url = call.Text();
  std::uint32_t end = call.U32();
  std::uint32_t lastModified = call.U32();
  std::uint32_t notifyId = call.U32();
  NPBool seekable = call.U8();
  std::uint16_t streamType = call.U16();
  if (instance == nullptr || !call.intact() || !g_plugin.newstream)
    return AnswerError(Call::kNewStream, NPERR_INVALID_INSTANCE_ERROR);
  // The stream id comes from the loading process. The stream is recorded before newstream and
  // removed when newstream refuses it.
  HostStream& stream = Objects().AddStream(streamId, instance->id, url.value_or(""));
  stream.stream.end = end;
  stream.stream.lastmodified = lastModified;
  stream.stream.notifyData = Objects().NotifyData(notifyId);
  std::string mimeType = type.value_or("");
  NPError error = g_plugin.newstream(&instance->npp, type ? mimeType.data() : nullptr,
                                     &stream.stream, seekable, &streamType);
  if (error != NPERR_NO_ERROR) Objects().RemoveStream(streamId);
  Writer answer = Answer(Call::kNewStream);
  // The module may change streamType, and its choice goes back in the answer.
  answer.U16(static_cast<std::uint16_t>(error)).U16(streamType);
  SendFrame(answer);
}

// The instance and stream a stream call names; null when either is unknown.
HostStream* StreamOf(Reader& call, HostInstance*& instance) {
  // Both ids are always read, so the fields after them line up even when the instance is unknown.
  instance = Objects().Instance(call.U32());
  HostStream* stream = Objects().Stream(call.U32());
  return instance != nullptr && stream != nullptr ? stream : nullptr;
}

void DestroyStream(Reader& call) {
  HostInstance* instance = nullptr;
  HostStream* stream = StreamOf(call, instance);
  NPReason reason = static_cast<NPReason>(call.U16());
  if (stream == nullptr || !call.intact() || !g_plugin.destroystream)
    return AnswerError(Call::kDestroyStream, NPERR_INVALID_INSTANCE_ERROR);
  NPError error = g_plugin.destroystream(&instance->npp, &stream->stream, reason);
  // The stream record is dropped whatever destroystream returns.
  Objects().RemoveStream(stream->id);
  AnswerError(Call::kDestroyStream, error);
}

void StreamAsFile(Reader& call) {
  HostInstance* instance = nullptr;
  HostStream* stream = StreamOf(call, instance);
  std::optional<std::string> fileName = call.Text();
  if (stream != nullptr && call.intact() && g_plugin.asfile)
    g_plugin.asfile(&instance->npp, &stream->stream, TextOrNull(fileName));
  Writer answer = Answer(Call::kStreamAsFile);
  SendFrame(answer);
}

void WriteReady(Reader& call) {
  HostInstance* instance = nullptr;
  HostStream* stream = StreamOf(call, instance);
  // When the call cannot be made, the answer is 0: nothing accepted.
  std::int32_t ready = 0;
  if (stream != nullptr && call.intact() && g_plugin.writeready)
    ready = g_plugin.writeready(&instance->npp, &stream->stream);
  Writer answer = Answer(Call::kWriteReady);
  answer.I32(ready);
  SendFrame(answer);
}

void Write(Reader& call) {
  HostInstance* instance = nullptr;
  HostStream* stream = StreamOf(call, instance);
  std::int32_t offset = call.I32();
  std::span<const std::uint8_t> data = call.Data();
  // -1 answers a write that could not be made.
  std::int32_t written = -1;
  if (stream != nullptr && call.intact() && g_plugin.write) {
    // The module may write into the buffer it is handed.
    std::vector<std::uint8_t> buffer(data.begin(), data.end());
    written = g_plugin.write(&instance->npp, &stream->stream, offset,
                             static_cast<std::int32_t>(buffer.size()), buffer.data());
  }
  Writer answer = Answer(Call::kWrite);
  answer.I32(written);
  SendFrame(answer);
}

void Print(Reader& call) {
  HostInstance* instance = Objects().Instance(call.U32());
  NPPrint print{};
  // The fields after the mode depend on it: two flags for NP_FULL, a window for anything else.
  print.mode = call.U16();
  if (print.mode == NP_FULL) {
    print.print.fullPrint.pluginPrinted = call.U8();
    print.print.fullPrint.printOne = call.U8();
  } else {
    print.print.embedPrint.window = ReadWindow(call);
  }
  if (instance != nullptr && call.intact() && g_plugin.print)
    g_plugin.print(&instance->npp, &print);
  Writer answer = Answer(Call::kPrint);
  // Only a full print has a pluginPrinted flag to report. Embedded printing answers 0.
  answer.U8(print.mode == NP_FULL ? print.print.fullPrint.pluginPrinted : 0);
  SendFrame(answer);
}

void HandleEvent(Reader& call) {
  HostInstance* instance = Objects().Instance(call.U32());
  NPEvent event{};
  // The event number crosses in 32 bits and is cut to 16. wParam and lParam cross in 64 bits and
  // are cut to pointer width.
  event.event = static_cast<std::uint16_t>(call.U32());
  event.wParam = static_cast<std::uintptr_t>(call.U64());
  event.lParam = static_cast<std::uintptr_t>(call.U64());
  std::int16_t handled = 0;
  if (instance != nullptr && call.intact() && g_plugin.event)
    handled = g_plugin.event(&instance->npp, &event);
  Writer answer = Answer(Call::kHandleEvent);
  answer.U16(static_cast<std::uint16_t>(handled));
  SendFrame(answer);
}

void URLNotify(Reader& call) {
  HostInstance* instance = Objects().Instance(call.U32());
  std::optional<std::string> url = call.Text();
  NPReason reason = static_cast<NPReason>(call.U16());
  std::uint32_t notifyId = call.U32();
  void* notifyData = Objects().NotifyData(notifyId);
  // The notify data is taken, then forgotten before the call. The id is released even when the
  // instance is gone or the frame is broken.
  Objects().ForgetNotify(notifyId);
  if (instance != nullptr && call.intact() && g_plugin.urlnotify)
    g_plugin.urlnotify(&instance->npp, TextOrNull(url), reason, notifyData);
  Writer answer = Answer(Call::kURLNotify);
  SendFrame(answer);
}

void Echo(Reader& call) {
  std::span<const std::uint8_t> data = call.Data();
  Writer answer = Answer(Call::kEcho);
  answer.Data(data);
  SendFrame(answer);
}

}  // namespace

// Only NP_GetEntryPoints and NP_Initialize are required; NP_Shutdown is optional.
bool FindPluginExports() {
  g_getEntryPoints = ExportOf<NP_GetEntryPointsProc>("NP_GetEntryPoints");
  g_initialize = ExportOf<NP_InitializeProc>("NP_Initialize");
  g_shutdown = ExportOf<NP_ShutdownProc>("NP_Shutdown");
  return g_getEntryPoints != nullptr && g_initialize != nullptr;
}

void ServeCall(Reader& call) {
  switch (call.call()) {
    case Call::kGetEntryPoints:
      return GetEntryPoints();
    case Call::kInitialize:
      // The u16 the frame carries picks the browser function table handed to NP_Initialize.
      return AnswerError(Call::kInitialize, g_initialize(BrowserFunctions(call.U16())));
    case Call::kShutdown:
      return AnswerError(Call::kShutdown, g_shutdown ? g_shutdown() : NPERR_NO_ERROR);
    case Call::kNew:
      return New(call);
    case Call::kDestroy:
      return Destroy(call);
    case Call::kSetWindow:
      return SetWindow(call);
    case Call::kNewStream:
      return NewStream(call);
    case Call::kDestroyStream:
      return DestroyStream(call);
    case Call::kStreamAsFile:
      return StreamAsFile(call);
    case Call::kWriteReady:
      return WriteReady(call);
    case Call::kWrite:
      return Write(call);
    case Call::kPrint:
      return Print(call);
    case Call::kHandleEvent:
      return HandleEvent(call);
    case Call::kURLNotify:
      return URLNotify(call);
    case Call::kEcho:
      return Echo(call);
    default:
      // An unknown call ends the host process instead of being answered.
      EndHost(ERROR_INVALID_FUNCTION);  // a peer that speaks another protocol
  }
}

}  // namespace qvhost
