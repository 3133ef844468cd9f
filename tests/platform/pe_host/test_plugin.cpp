// NPQVTEST.DLL: a Win32 plug-in for the tests of the PE host, built by mingw-w64. It tells the
// browser what each call brought (with NPN_Status, when the instance has report=1) and does what
// its EMBED attributes ask: call back into the browser, fault, hang or end its process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "npapi/npapi.h"

// These two Win32 functions are declared by hand as stdcall imports. Misbehave uses them to hang
// and to end the process.
extern "C" __declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);
extern "C" __declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

namespace {

// Set by NP_Initialize and cleared by NP_Shutdown. Every browser call the plug-in makes goes
// through it, so NP_Initialize must come before any NPP call that reports or calls back.
NPNetscapeFuncs* g_browser = nullptr;
// Its address is the notifyData given to geturlnotify and posturlnotify. StreamText and URLNotify
// cast any non-null notifyData back to std::string*. The value is global, so it outlives the call
// that hands it out.
std::string g_notifyText = "notify-of-test-plugin";

// One per NPP, owned through pdata from New until Destroy deletes it.
struct Instance {
  std::string arguments;
  bool report = false;
  std::string fault;  // the call that faults, hangs or exits, as "new", "write", ...
  std::string how;    // "fault", "hang" or "exit"
};

// Null before New, after Destroy, and for any instance New never saw.
Instance* Of(NPP instance) {
  return static_cast<Instance*>(instance->pdata);
}

// Silent unless the instance has data and was made with report=1.
void Report(NPP instance, const std::string& text) {
  if (Of(instance) != nullptr && Of(instance)->report) g_browser->status(instance, text.c_str());
}

// Does what the instance asks for at this call.
void Misbehave(NPP instance, const char* call) {
  Instance* data = Of(instance);
  if (data == nullptr || data->fault != call) return;
  if (data->how == "hang") Sleep(0xFFFFFFFF);
  if (data->how == "exit") ExitProcess(3);
  // The volatile qualifiers keep the compiler from dropping the store through null.
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

// Null strings become "(null)", which is what the expected journal lines contain.
std::string Text(const char* text) {
  return text != nullptr ? text : "(null)";
}

// The window handle is printed as an integer, and the clip as top, left, bottom, right. Output
// beyond 127 characters is cut off by snprintf.
std::string WindowText(const NPWindow& window) {
  char text[128];
  std::snprintf(text, sizeof text, "window=%llu at %d,%d size %ux%u clip %u,%u,%u,%u",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window.window)),
                window.x, window.y, window.width, window.height, window.clipRect.top,
                window.clipRect.left, window.clipRect.bottom, window.clipRect.right);
  return text;
}

std::string StreamText(const NPStream* stream) {
  char text[64];
  std::snprintf(text, sizeof text, " end=%u lastmodified=%u notify=", stream->end,
                stream->lastmodified);
  return "url=" + Text(stream->url) + text +
         (stream->notifyData != nullptr ? *static_cast<std::string*>(stream->notifyData)
                                        : "(null)");
}

// The browser functions the instance's "call" attribute names, made during NPP_New.
void CallBrowser(NPP instance, const std::string& call, const std::string& url) {
  if (call == "geturl") {
    g_browser->geturl(instance, url.c_str(), nullptr);
  } else if (call == "geturlnotify") {
    g_browser->geturlnotify(instance, url.c_str(), nullptr, &g_notifyText);
  } else if (call == "posturl") {
    // The length 5 covers exactly "a=1&b", without a NUL. File 0 means the buffer is the data
    // itself.
    g_browser->posturl(instance, url.c_str(), "_self", 5, "a=1&b", 0);
  } else if (call == "postfile") {
    static const char kFile[] = "Z:\\tmp\\upload.txt";
    // File 1 means the buffer names a file; sizeof minus 1 leaves out the NUL.
    g_browser->posturl(instance, url.c_str(), nullptr, sizeof kFile - 1, kFile, 1);
  } else if (call == "posturlnotify") {
    g_browser->posturlnotify(instance, url.c_str(), nullptr, 3, "x=y", 0, &g_notifyText);
  } else if (call == "useragent") {
    g_browser->status(instance, ("agent " + Text(g_browser->uagent(instance))).c_str());
  } else if (call == "memory") {
    // The 64 bytes hold the 20 bytes of the text with its NUL.
    char* memory = static_cast<char*>(g_browser->memalloc(64));
    std::strcpy(memory, "kept in the plug-in");
    g_browser->status(instance, memory);
    g_browser->memfree(memory);
    g_browser->status(instance, g_browser->getJavaEnv() == nullptr ? "no java" : "java");
  } else if (call == "newstream") {
    NPStream* stream = nullptr;
    NPError error =
        g_browser->newstream(instance, const_cast<char*>("text/plain"), "_blank", &stream);
    // Writing happens only if the browser made the stream.
    if (error == NPERR_NO_ERROR && stream != nullptr) {
      char hello[] = "hello from the plug-in";
      int32_t written = g_browser->write(instance, stream, sizeof hello - 1, hello);
      g_browser->status(instance, ("wrote " + std::to_string(written)).c_str());
      g_browser->destroystream(instance, stream, NPRES_DONE);
    }
  } else if (call == "reload") {
    g_browser->reloadplugins(1);
  }
}

NPError New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
            NPSavedData* saved) {
  // Data is attached before anything reports, so Report and any re-entrant calls during
  // CallBrowser find this instance's data.
  auto* data = new Instance;
  instance->pdata = data;
  std::string call;
  std::string url;
  for (int16_t i = 0; i < argc; ++i) {
    std::string name = argn[i];
    // A null value counts as empty, so it shows as "name=".
    std::string value = argv[i] != nullptr ? argv[i] : "";
    data->arguments += " " + name + "=" + value;
    if (name == "report") data->report = value == "1";
    // If more than one of fault, hang or exit is given, the last one wins.
    if (name == "fault" || name == "hang" || name == "exit") {
      data->how = name;
      data->fault = value;
    }
    if (name == "call") call = value;
    if (name == "url") url = value;
  }
  // The text is copied before the saved data is freed; the plug-in frees both parts through
  // memfree.
  std::string savedText =
      saved != nullptr ? std::string(static_cast<char*>(saved->buf), saved->len) : "(none)";
  if (saved != nullptr) {
    g_browser->memfree(saved->buf);
    g_browser->memfree(saved);
  }
  Report(instance, "New " + Text(type) + " mode=" + std::to_string(mode) + data->arguments +
                       " saved=" + savedText + " ndata=" + (instance->ndata ? "set" : "null"));
  // Misbehaving comes before CallBrowser, so a New that faults makes no browser call.
  Misbehave(instance, "new");
  if (!call.empty()) CallBrowser(instance, call, url);
  return NPERR_NO_ERROR;
}

NPError Destroy(NPP instance, NPSavedData** save) {
  Report(instance, "Destroy");
  Misbehave(instance, "destroy");
  // The saved state is built with the browser's memalloc, 20 bytes with no NUL, and handed out
  // through save.
  if (save != nullptr) {
    auto* saved = static_cast<NPSavedData*>(g_browser->memalloc(sizeof(NPSavedData)));
    static const char kState[] = "state of the plug-in";
    saved->len = sizeof kState - 1;
    saved->buf = g_browser->memalloc(saved->len);
    std::memcpy(saved->buf, kState, saved->len);
    *save = saved;
  }
  // Once this runs, later calls for the instance report nothing and never misbehave.
  delete Of(instance);
  instance->pdata = nullptr;
  return NPERR_NO_ERROR;
}

NPError SetWindow(NPP instance, NPWindow* window) {
  Report(instance, "SetWindow " + (window != nullptr ? WindowText(*window) : "(null)"));
  Misbehave(instance, "setwindow");
  return NPERR_NO_ERROR;
}

NPError NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                  uint16_t* streamType) {
  // The incoming stream type is reported first, then replaced with NP_ASFILE.
  Report(instance, "NewStream " + Text(type) + " " + StreamText(stream) + " seekable=" +
                       std::to_string(seekable) + " stype=" + std::to_string(*streamType));
  Misbehave(instance, "newstream");
  *streamType = NP_ASFILE;
  return NPERR_NO_ERROR;
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  Report(instance, "DestroyStream " + Text(stream->url) + " reason=" + std::to_string(reason));
  return NPERR_NO_ERROR;
}

void StreamAsFile(NPP instance, NPStream* stream, const char* fileName) {
  Report(instance, "StreamAsFile " + Text(stream->url) + " " + Text(fileName));
}

int32_t WriteReady(NPP instance, NPStream*) {
  Misbehave(instance, "writeready");
  // The plug-in always says it can take 0x10000 (65536) bytes.
  return 0x10000;
}

int32_t Write(NPP instance, NPStream* stream, int32_t offset, int32_t length, void* buffer) {
  // Misbehaving comes first, so a faulting Write leaves no Write line in the journal. Exactly
  // length bytes are copied, since the buffer need not end in a NUL.
  Misbehave(instance, "write");
  Report(instance, "Write " + Text(stream->url) + " at " + std::to_string(offset) + ": " +
                       std::string(static_cast<char*>(buffer), length));
  return length;
}

void Print(NPP instance, NPPrint* print) {
  if (print->mode == NP_FULL) {
    Report(instance, "Print full printOne=" + std::to_string(print->print.fullPrint.printOne));
    // Only full-page printing sets pluginPrinted; embedded printing only reports the window.
    print->print.fullPrint.pluginPrinted = 1;
  } else {
    Report(instance, "Print embed " + WindowText(print->print.embedPrint.window));
  }
}

int16_t HandleEvent(NPP instance, void* event) {
  const NPEvent& message = *static_cast<NPEvent*>(event);
  Report(instance, "HandleEvent " + std::to_string(message.event) + " " +
                       std::to_string(message.wParam) + " " + std::to_string(message.lParam));
  return message.event == 0x100 ? 1 : 0;
}

void URLNotify(NPP instance, const char* url, NPReason reason, void* notifyData) {
  Report(instance, "URLNotify " + Text(url) + " reason=" + std::to_string(reason) + " notify=" +
                       (notifyData != nullptr ? *static_cast<std::string*>(notifyData) : "(null)"));
}

}  // namespace

extern "C" __declspec(dllexport) NPError NP_GetEntryPoints(NPPluginFuncs* functions) {
  // The browser must set size to at least this struct's size; otherwise no slot is filled.
  if (functions == nullptr || functions->size < sizeof(NPPluginFuncs))
    return NPERR_INVALID_FUNCTABLE_ERROR;
  functions->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  functions->newp = New;
  functions->destroy = Destroy;
  functions->setwindow = SetWindow;
  functions->newstream = NewStream;
  functions->destroystream = DestroyStream;
  functions->asfile = StreamAsFile;
  functions->writeready = WriteReady;
  functions->write = Write;
  functions->print = Print;
  functions->event = HandleEvent;
  functions->urlnotify = URLNotify;
  return NPERR_NO_ERROR;
}

extern "C" __declspec(dllexport) NPError NP_Initialize(NPNetscapeFuncs* browser) {
  if (browser == nullptr || browser->size < sizeof(NPNetscapeFuncs))
    return NPERR_INVALID_FUNCTABLE_ERROR;
  g_browser = browser;
  return NPERR_NO_ERROR;
}

extern "C" __declspec(dllexport) NPError NP_Shutdown() {
  g_browser = nullptr;
  return NPERR_NO_ERROR;
}
