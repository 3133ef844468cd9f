// WPRECORD: records every call it receives and calls the browser on request (recording_plugin.h).
#include "tests/bridge/modules/recording_plugin.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/os2ext.h"
#include "samples/plugins/plugin_support.h"

namespace {

// The browser's function table kept by NP_Initialize and cleared by NP_Shutdown; every NPN_* call
// in BrowserCalls looks its entry up here.
sample_plugin::BrowserTable browser;
// Every line Record has made since the last ClearRecordedCalls, each ended by '\n'.
std::string recorded;
// Pre-incremented in NewInstance, so the first instance is #1. It is never lowered, so a number is
// not reused after NPP_Destroy.
int instancesCreated = 0;

// Per-instance state reached through NPP::pdata; owned by liveInstances, which pdata only borrows
// from.
struct RecordingInstance {
  int number = 0;
  // Set from the EMBED attribute ASFILE; NewStream reads it to ask for NP_ASFILE.
  bool asFile = false;
  // The stream of the instance's last successful NPN_NewStream, used by StreamOf when the
  // arguments name no stream; the instance does not own it.
  NPStream* lastStream = nullptr;
};

// Instances the browser never destroyed (the library's shutdown or detach came first) go with
// the module.
std::vector<std::unique_ptr<RecordingInstance>> liveInstances;

// Null for a null instance, and also after DestroyInstance has cleared pdata, which makes
// RecordLine print '?'.
RecordingInstance* Data(NPP instance) {
  return instance != nullptr ? static_cast<RecordingInstance*>(instance->pdata) : nullptr;
}

// The line always goes into the buffer. The file is only written when the variable is set; it is
// opened per line in append mode, so lines already written stay in it after the module is freed.
void Record(const std::string& line) {
  recorded += line + '\n';
  if (const char* path = std::getenv(WPRECORD_LOG_VARIABLE))
    std::ofstream(path, std::ios::app) << line << '\n';
}

// One line, recorded when it goes out of scope: the call's name and, for calls of an instance,
// the instance's number.
class RecordLine {
 public:
  // Module-level calls such as NP_Initialize carry no instance number.
  explicit RecordLine(const char* call) { text_ << call; }
  // Writes "#n" for an instance with data, or "#?" for a null instance or one whose pdata is gone.
  RecordLine(const char* call, NPP instance) {
    text_ << call << " #";
    if (RecordingInstance* data = Data(instance))
      text_ << data->number;
    else
      text_ << '?';
  }
  // Recording in the destructor includes everything streamed up to any return. A temporary
  // RecordLine records at the end of its full expression.
  ~RecordLine() { Record(text_.str()); }
  // A copy would record the same line a second time when it is destroyed.
  RecordLine(const RecordLine&) = delete;
  RecordLine& operator=(const RecordLine&) = delete;

  // Returns *this so that chains also work on a temporary RecordLine.
  template <typename Value>
  RecordLine& operator<<(const Value& value) {
    text_ << value;
    return *this;
  }

 private:
  std::ostringstream text_;
};

// Also keeps a null name or MIME type out of std::string and std::map lookups.
const char* Text(const char* text) {
  return text != nullptr ? text : "(null)";
}

// std::hex without uppercase gives lower-case digits: 255 gives "0xff".
std::string Hex(uintptr_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

std::string Address(const void* pointer) {
  return Hex(reinterpret_cast<uintptr_t>(pointer));
}

// Written bytes as text, with anything unprintable as '.', at most 64 of them.
std::string Shown(const void* buffer, int32_t length) {
  // Empty for a null buffer or a length of zero or less. Example: "ab\ncd" with length 5 gives
  // "ab.cd".
  if (buffer == nullptr || length <= 0) return "";
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::string text;
  for (int32_t i = 0; i < length && i < 64; ++i)
    text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '.';
  return text;
}

// --- Calls to the browser --------------------------------------------------------------------

using BrowserCall =
    std::function<intptr_t(NPP, RecordingInstance*, const BrowserCallArguments&, bool& offered)>;

// Makes the call when the table offers it; offered tells whether it did.
template <typename Proc, typename Call>
intptr_t IfOffered(Proc NPNetscapeFuncs::*member, bool& offered, Call call) {
  // Null means the kept table has no such entry; then the call is skipped and -1 comes back with
  // offered false, which CallBrowser records as "unavailable".
  Proc entry = browser.Entry(member);
  offered = entry != nullptr;
  return offered ? call(entry) : -1;
}

// The same check for entries of the later part of the table, looked up through LaterEntry.
template <typename Proc, typename Call>
intptr_t IfOffered(Proc NPNetscapeFuncsLater::*member, bool& offered, Call call) {
  Proc entry = browser.LaterEntry(member);
  offered = entry != nullptr;
  return offered ? call(entry) : -1;
}

// A stream named in the arguments wins; otherwise the instance's last new stream; null when
// neither exists.
NPStream* StreamOf(RecordingInstance* data, const BrowserCallArguments& arguments) {
  if (arguments.stream != nullptr) return arguments.stream;
  return data != nullptr ? data->lastStream : nullptr;
}

// Maps each exact, case-sensitive NPN_* name to a lambda that picks that call's arguments out of
// BrowserCallArguments and widens its result to intptr_t.
const std::map<std::string, BrowserCall>& BrowserCalls() {
  using A = const BrowserCallArguments&;
  using F = NPNetscapeFuncs;
  // Built once on first use and shared by every later CallBrowser.
  static const std::map<std::string, BrowserCall> calls = {
      {"NPN_GetURL",
       [](NPP npp, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::geturl, offered,
                          [&](NPN_GetURLProc f) { return intptr_t(f(npp, a.text, a.target)); });
       }},
      {"NPN_PostURL",
       [](NPP npp, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::posturl, offered, [&](NPN_PostURLProc f) {
           return intptr_t(f(npp, a.text, a.target, a.number, a.buffer, a.flag));
         });
       }},
      {"NPN_RequestRead",
       [](NPP, RecordingInstance* data, A a, bool& offered) {
         return IfOffered(&F::requestread, offered, [&](NPN_RequestReadProc f) {
           // pointer is handed over as the byte-range list.
           return intptr_t(f(StreamOf(data, a), static_cast<NPByteRange*>(a.pointer)));
         });
       }},
      {"NPN_NewStream",
       [](NPP npp, RecordingInstance* data, A a, bool& offered) {
         return IfOffered(&F::newstream, offered, [&](NPN_NewStreamProc f) {
           NPStream* stream = nullptr;
           // Copied because NPMIMEType is a non-const char*; a null text is passed as the type
           // "(null)".
           std::string type = Text(a.text);
           NPError result = f(npp, type.data(), a.target, &stream);
           // The stream is kept only on success and only when the instance has data, so a failed
           // call keeps the previous stream.
           if (result == NPERR_NO_ERROR && data != nullptr) data->lastStream = stream;
           return intptr_t(result);
         });
       }},
      {"NPN_Write",
       [](NPP npp, RecordingInstance* data, A a, bool& offered) {
         return IfOffered(&F::write, offered, [&](NPN_WriteProc f) {
           // Copies number bytes into a writable string, because the entry takes a non-const
           // void*. Without a buffer, the length is 0 and null is passed.
           std::string bytes(a.buffer != nullptr ? a.buffer : "",
                             a.buffer != nullptr ? a.number : 0);
           void* buffer = a.buffer != nullptr ? bytes.data() : nullptr;
           return intptr_t(f(npp, StreamOf(data, a), int32_t(a.number), buffer));
         });
       }},
      {"NPN_DestroyStream",
       [](NPP npp, RecordingInstance* data, A a, bool& offered) {
         return IfOffered(&F::destroystream, offered, [&](NPN_DestroyStreamProc f) {
           // number carries the reason.
           return intptr_t(f(npp, StreamOf(data, a), NPReason(a.number)));
         });
       }},
      {"NPN_Status",
       [](NPP npp, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::status, offered, [&](NPN_StatusProc f) {
           f(npp, a.text);
           // Entries without a result report 0.
           return intptr_t(0);
         });
       }},
      {"NPN_UserAgent",
       [](NPP npp, RecordingInstance*, A, bool& offered) {
         // The user agent text comes back as its address.
         return IfOffered(&F::uagent, offered,
                          [&](NPN_UserAgentProc f) { return reinterpret_cast<intptr_t>(f(npp)); });
       }},
      {"NPN_MemAlloc",
       [](NPP, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::memalloc, offered, [&](NPN_MemAllocProc f) {
           // number is the block size.
           return reinterpret_cast<intptr_t>(f(a.number));
         });
       }},
      {"NPN_MemFree",
       [](NPP, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::memfree, offered, [&](NPN_MemFreeProc f) {
           f(a.pointer);
           return intptr_t(0);
         });
       }},
      {"NPN_MemFlush",
       [](NPP, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::memflush, offered,
                          [&](NPN_MemFlushProc f) { return intptr_t(f(a.number)); });
       }},
      {"NPN_ReloadPlugins",
       [](NPP, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::reloadplugins, offered, [&](NPN_ReloadPluginsProc f) {
           f(a.flag);
           return intptr_t(0);
         });
       }},
      {"NPN_GetJavaEnv",
       [](NPP, RecordingInstance*, A, bool& offered) {
         return IfOffered(&F::getJavaEnv, offered,
                          [&](NPN_GetJavaEnvProc f) { return reinterpret_cast<intptr_t>(f()); });
       }},
      {"NPN_GetJavaPeer",
       [](NPP npp, RecordingInstance*, A, bool& offered) {
         return IfOffered(&F::getJavaPeer, offered, [&](NPN_GetJavaPeerProc f) {
           return reinterpret_cast<intptr_t>(f(npp));
         });
       }},
      {"NPN_GetURLNotify",
       [](NPP npp, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::geturlnotify, offered, [&](NPN_GetURLNotifyProc f) {
           return intptr_t(f(npp, a.text, a.target, a.notifyData));
         });
       }},
      {"NPN_GetValue",
       [](NPP npp, RecordingInstance*, A a, bool& offered) {
         // Only the NPError comes back; whatever the browser stores in value is discarded.
         return IfOffered(&NPNetscapeFuncsLater::getvalue, offered, [&](NPN_GetValueProc f) {
           void* value = nullptr;
           return intptr_t(f(npp, NPNVariable(a.number), &value));
         });
       }},
      {"NPN_SetValue",
       [](NPP npp, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&NPNetscapeFuncsLater::setvalue, offered, [&](NPN_SetValueProc f) {
           // number selects the variable and pointer is passed as the value.
           return intptr_t(f(npp, NPPVariable(a.number), a.pointer));
         });
       }},
      {"NPN_ForceRedraw",
       [](NPP npp, RecordingInstance*, A, bool& offered) {
         return IfOffered(&NPNetscapeFuncsLater::forceredraw, offered, [&](NPN_ForceRedrawProc f) {
           f(npp);
           return intptr_t(0);
         });
       }},
      {"NPN_GetStringIdentifier",
       [](NPP, RecordingInstance*, A a, bool& offered) {
         return IfOffered(
             &NPNetscapeFuncsLater::getstringidentifier, offered,
             [&](NPN_GetStringIdentifierProc f) { return reinterpret_cast<intptr_t>(f(a.text)); });
       }},
      {"NPN_PostURLNotify",
       [](NPP npp, RecordingInstance*, A a, bool& offered) {
         return IfOffered(&F::posturlnotify, offered, [&](NPN_PostURLNotifyProc f) {
           return intptr_t(f(npp, a.text, a.target, a.number, a.buffer, a.flag, a.notifyData));
         });
       }},
  };
  return calls;
}

// Recorded when the call returns, after whatever the call caused.
intptr_t CallBrowser(NPP instance, const char* call, const BrowserCallArguments* arguments) {
  // Made first so that even the "unknown" and "unavailable" outcomes produce a line when the
  // function returns.
  RecordLine line("CallBrowser", instance);
  line << ' ' << Text(call);
  // A null name becomes "(null)", which matches no key and is recorded as unknown.
  auto found = BrowserCalls().find(Text(call));
  if (found == BrowserCalls().end()) {
    line << " unknown";
    return -1;
  }
  RecordingInstance* data = Data(instance);
  bool offered = false;
  // Without arguments a default one with all fields null or zero is used; the temporary lives
  // until the call has returned.
  intptr_t result = found->second(
      instance, data, arguments != nullptr ? *arguments : BrowserCallArguments{}, offered);
  // result is -1 here, coming from IfOffered.
  if (!offered) {
    line << " unavailable";
    return result;
  }
  line << " -> " << result;
  // The stream address is added only for a successful NPN_NewStream on an instance with data, the
  // case where lastStream was just set.
  if (found->first == "NPN_NewStream" && data != nullptr && result == NPERR_NO_ERROR)
    line << " stream=" << Address(data->lastStream);
  return result;
}

// The pointer stays valid only until the next line is recorded or the buffer is cleared, either of
// which may reallocate the string.
const char* RecordedCalls() {
  return recorded.c_str();
}

void ClearRecordedCalls() {
  recorded.clear();
}

// --- Calls from the browser ------------------------------------------------------------------

NPError NewInstance(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                    char* argv[], NPSavedData* saved) {
  // Refused before numbering, so a null instance uses up no number.
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // Brace initialization sets only number; asFile and lastStream keep their defaults.
  liveInstances.push_back(
      std::make_unique<RecordingInstance>(RecordingInstance{++instancesCreated}));
  RecordingInstance* data = liveInstances.back().get();
  data->asFile = sample_plugin::IsYes(sample_plugin::FindAttribute(argc, argn, argv, "ASFILE"));
  instance->pdata = data;
  {
    RecordLine line("NPP_New", instance);
    line << " type=" << Text(type) << " mode=" << mode << " argc=" << argc;
    // Null argument arrays are skipped, and so is the attribute list.
    for (int16_t i = 0; argn != nullptr && argv != nullptr && i < argc; ++i)
      line << ' ' << Text(argn[i]) << '=' << Text(argv[i]);
    if (saved != nullptr) line << " saved=" << saved->len;
  }
  // One set of arguments serves every CALL in this EMBED. Because stream stays null,
  // CALL=NPN_NewStream followed by CALL=NPN_Write writes to the stream the first call just opened.
  BrowserCallArguments arguments;
  arguments.text = sample_plugin::FindAttribute(argc, argn, argv, "TEXT");
  arguments.target = sample_plugin::FindAttribute(argc, argn, argv, "TARGET");
  // Decimal; text that is not a number gives 0.
  if (const char* number = sample_plugin::FindAttribute(argc, argn, argv, "NUMBER"))
    arguments.number = uint32_t(std::strtoul(number, nullptr, 10));
  // CALL attributes run in their order. The attribute name is compared ignoring case; the value is
  // looked up as written.
  for (int16_t i = 0; argn != nullptr && argv != nullptr && i < argc; ++i)
    if (argn[i] != nullptr && sample_plugin::SameIgnoringCase(argn[i], "CALL"))
      CallBrowser(instance, argv[i], &arguments);
  // The results of the calls do not affect the answer; NPP_New succeeds once the instance is
  // numbered.
  return NPERR_NO_ERROR;
}

NPError DestroyInstance(NPP instance, NPSavedData** save) {
  // Recorded before pdata is cleared, so the line still carries the instance's number.
  RecordLine("NPP_Destroy", instance) << (save != nullptr ? " save" : "");
  RecordingInstance* data = Data(instance);
  // Frees this instance's data; null data matches no element, since every element comes from
  // make_unique.
  std::erase_if(liveInstances, [data](const auto& live) { return live.get() == data; });
  // Later calls on this NPP then find no data and record '?'.
  if (instance != nullptr) instance->pdata = nullptr;
  return NPERR_NO_ERROR;
}

NPError SetWindow(NPP instance, NPWindow* window) {
  RecordLine line("NPP_SetWindow", instance);
  if (window == nullptr) {
    line << " window=(null)";
  } else {
    // The clip is printed as top,left,bottom,right.
    const NPRect& clip = window->clipRect;
    line << " window=" << window->window << " x=" << window->x << " y=" << window->y
         << " width=" << window->width << " height=" << window->height << " clip=" << clip.top
         << ',' << clip.left << ',' << clip.bottom << ',' << clip.right;
  }
  return NPERR_NO_ERROR;
}

NPError NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                  uint16_t* stype) {
  // A null stream prints url (null) and end 0; stype is shown as the browser passed it, before any
  // change below.
  RecordLine("NPP_NewStream", instance)
      << " type=" << Text(type) << " url=" << Text(stream != nullptr ? stream->url : nullptr)
      << " end=" << (stream != nullptr ? stream->end : 0) << " seekable=" << int(seekable)
      << " stype=" << (stype != nullptr ? *stype : 0);
  RecordingInstance* data = Data(instance);
  // Otherwise stype stays as the browser set it.
  if (data != nullptr && data->asFile && stype != nullptr) *stype = NP_ASFILE;
  return NPERR_NO_ERROR;
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  RecordLine("NPP_DestroyStream", instance)
      << " url=" << Text(stream != nullptr ? stream->url : nullptr) << " reason=" << reason;
  return NPERR_NO_ERROR;
}

void StreamAsFile(NPP instance, NPStream*, const char* fileName) {
  RecordLine("NPP_StreamAsFile", instance) << " file=" << Text(fileName);
}

int32_t WriteReady(NPP instance, NPStream*) {
  RecordLine("NPP_WriteReady", instance);
  // Offers the same fixed amount on every call, whatever the stream.
  return kRecordingWriteReady;
}

int32_t Write(NPP instance, NPStream*, int32_t offset, int32_t length, void* buffer) {
  RecordLine("NPP_Write", instance)
      << " offset=" << offset << " length=" << length << " data=" << Shown(buffer, length);
  // Claims every byte was taken, while at most 64 of them are shown.
  return length;
}

void Print(NPP instance, NPPrint* print) {
  RecordLine("NPP_Print", instance) << " mode=" << (print != nullptr ? print->mode : 0);
}

int16_t HandleEvent(NPP instance, void* event) {
  RecordLine line("NPP_HandleEvent", instance);
  // The event is read as an NPEvent; a null event records the call name alone.
  if (const auto* message = static_cast<const NPEvent*>(event))
    line << " event=" << Hex(message->event) << " wParam=" << Hex(message->wParam)
         << " lParam=" << Hex(message->lParam);
  return 1;
}

void UrlNotify(NPP instance, const char* url, NPReason reason, void* notifyData) {
  RecordLine("NPP_URLNotify", instance)
      << " url=" << Text(url) << " reason=" << reason << " notifyData=" << Address(notifyData);
}

NPError GetValue(NPP instance, NPPVariable variable, void*) {
  RecordLine("NPP_GetValue", instance) << " variable=" << variable;
  // Refuses every variable.
  return NPERR_GENERIC_ERROR;
}

NPError SetValue(NPP instance, NPNVariable variable, void*) {
  RecordLine("NPP_SetValue", instance) << " variable=" << variable;
  return NPERR_NO_ERROR;
}

NPBool GotFocus(NPP instance, NPFocusDirection direction) {
  RecordLine("NPP_GotFocus", instance) << " direction=" << direction;
  return 1;
}

void LostFocus(NPP instance) {
  RecordLine("NPP_LostFocus", instance);
}

NPError NP_GetEntryPoints(NPPluginFuncs* functions) {
  // Refused before anything is recorded.
  if (functions == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  // Logged before the table is overwritten, so the line shows the size and version the browser
  // asked with.
  RecordLine("NP_GetEntryPoints") << " size=" << functions->size
                                  << " version=" << functions->version;
  *functions =
      NPPluginFuncs{functions->size, functions->version, NewInstance,  DestroyInstance, SetWindow,
                    NewStream,       DestroyStream,      StreamAsFile, WriteReady,      Write,
                    Print,           HandleEvent,        UrlNotify,    nullptr};
  // The later entries only where the table has room for them.
  if (functions->size >= sizeof(NPPluginFuncsFull)) {
    // The later entries lie past the basic table, so they are written only when the caller's
    // declared size covers the full structure.
    reinterpret_cast<NPPluginFuncsFull*>(functions)->later = NPPluginFuncsLater{
        GetValue, SetValue, GotFocus, LostFocus, nullptr, nullptr, nullptr, nullptr};
  }
  return NPERR_NO_ERROR;
}

NPError NP_Initialize(NPNetscapeFuncs* functions) {
  {
    // The scope ends before Keep, so the line is recorded before anything Keep might cause.
    RecordLine line("NP_Initialize");
    if (functions != nullptr)
      line << " size=" << functions->size << " version=" << functions->version;
  }
  // Keep's verdict on the table becomes NP_Initialize's answer.
  return browser.Keep(functions);
}

NPError NP_Shutdown() {
  RecordLine("NP_Shutdown");
  // Drops the kept table; any later NPN_* lookups go through browser without it.
  browser.Forget();
  return NPERR_NO_ERROR;
}

}  // namespace

// Ordinals 1 to 3 are the plug-in entry points, and 10 to 12 are the test hooks the header
// describes.
OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)},
                   {10, "RecordedCalls", OS2_PFN(RecordedCalls)},
                   {11, "ClearRecordedCalls", OS2_PFN(ClearRecordedCalls)},
                   {12, "CallBrowser", OS2_PFN(CallBrowser)});
