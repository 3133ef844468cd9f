// The calls the browser makes on an instance, traced and passed on unchanged to the hosted
// plug-in or to the settings object. Only NPP_SetWindow translates: OS/2 counts y upwards from
// the parent's lower edge, Win32 downwards from its upper edge.
#include "browser_calls.h"

#include <string>

#include "instances.h"
#include "library.h"
#include "os2/pmwin.h"
#include "trace.h"
#include "url_mask.h"

namespace quorvex {
namespace {

// Steps 1 and 2 of every call: the call box and the call line.
template <typename DetailedLine>
LoadedModule* Announce(NPP instance, const char* name, DetailedLine&& detailed) {
  Library& library = TheLibrary();
  Trace& trace = library.trace;
  trace.ShowCall(kBrowserCallTitle, name);
  if (trace.Logging()) {
    trace.WriteInstancePrefix(instance);
    trace.Write(trace.Detailed() ? detailed() : std::string(name));
    trace.EndLine();
  }
  return library.modules.FindModuleByInstance(instance);
}

void TraceResult(NPP instance, uint32_t value) {
  Library& library = TheLibrary();
  if (library.trace.ResultsWanted())
    library.trace.WriteResultNumber(value, library.modules.GetInstanceId(instance));
}

NPError NPP_SetWindow(NPP instance, NPWindow* window) {
  LoadedModule* module = Announce(instance, "NPP_SetWindow", [&] {
    if (window == nullptr) return std::string("NPP_SetWindow: ");
    return "NPP_SetWindow:  X=" + Decimal(window->x) + " Y=" + Decimal(window->y) +
           " W=" + Decimal(int32_t(window->width)) + " H=" + Decimal(int32_t(window->height)) +
           " Window=" + Hex(uint32_t(window->window));
  });
  if (module == nullptr) return NPERR_NO_ERROR;
  if (module->IsSettings())
    return module->Settings ? module->Settings->SetWindow(window) : NPError(NPERR_NO_ERROR);
  if (module->Entries.setwindow == nullptr) return NPERR_NO_ERROR;
  if (window != nullptr && window->window != NULLHANDLE) {
    HWND parent = WinQueryWindow(window->window, QW_PARENT);
    SWP parentPosition{};
    if (parent != NULLHANDLE && WinQueryWindowPos(parent, &parentPosition)) {
      window->y =
          int32_t(uint32_t(parentPosition.cy) - uint32_t(window->y) - uint32_t(window->height));
    }
  }
  NPError result = module->Entries.setwindow(instance, window);
  TraceResult(instance, uint32_t(int32_t(result)));
  return result;
}

NPError NPP_NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                      uint16_t* stype) {
  LoadedModule* module = Announce(instance, "NPP_NewStream", [&] {
    return "NPP_NewStream: PlugInType=" + std::string(type ? type : "") + " Stream=" + Hex(stream) +
           " SeekAble=" + Decimal(seekable);
  });
  if (module == nullptr) return NPERR_NO_ERROR;
  if (module->IsSettings()) {
    return module->Settings ? module->Settings->NewStream(type, stream, seekable, stype)
                            : NPError(NPERR_NO_ERROR);
  }
  if (module->Entries.newstream == nullptr) return NPERR_NO_ERROR;
  NPError result = module->Entries.newstream(instance, type, stream, seekable, stype);
  TraceResult(instance, uint32_t(int32_t(result)));
  return result;
}

NPError NPP_DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  LoadedModule* module = Announce(instance, "NPP_DestroyStream", [&] {
    return "NPP_DestroyStream: Stream=" + Hex(stream) + " Reason=" + Hex(uint32_t(int32_t(reason)));
  });
  if (module == nullptr) return NPERR_NO_ERROR;
  if (module->IsSettings()) {
    return module->Settings ? module->Settings->DestroyStream(stream, reason)
                            : NPError(NPERR_NO_ERROR);
  }
  if (module->Entries.destroystream == nullptr) return NPERR_NO_ERROR;
  NPError result = module->Entries.destroystream(instance, stream, reason);
  TraceResult(instance, uint32_t(int32_t(result)));
  return result;
}

void NPP_StreamAsFile(NPP instance, NPStream* stream, const char* fileName) {
  LoadedModule* module = Announce(instance, "NPP_StreamAsFile", [&] {
    return "NPP_StreamAsFile: Stream=" + Hex(stream) + " FName=" + MaskUrlPassword(fileName);
  });
  if (module == nullptr) return;
  if (module->IsSettings()) {
    if (module->Settings) module->Settings->StreamAsFile(stream, fileName);
  } else if (module->Entries.asfile != nullptr) {
    module->Entries.asfile(instance, stream, fileName);
  }
}

// What a plug-in without NPP_WriteReady is assumed to accept.
constexpr int32_t kWriteReadyDefault = 0x0FFFFFFF;

int32_t NPP_WriteReady(NPP instance, NPStream* stream) {
  LoadedModule* module =
      Announce(instance, "NPP_WriteReady", [&] { return "NPP_WriteRead: Stream=" + Hex(stream); });
  if (module == nullptr) return 0;
  if (module->IsSettings()) return module->Settings ? module->Settings->WriteReady(stream) : 0;
  if (module->Entries.writeready == nullptr) return kWriteReadyDefault;
  int32_t result = module->Entries.writeready(instance, stream);
  TraceResult(instance, uint32_t(result));
  return result;
}

int32_t NPP_Write(NPP instance, NPStream* stream, int32_t offset, int32_t length, void* buffer) {
  LoadedModule* module = Announce(instance, "NPP_Write", [&] {
    return "NPP_Write: Stream=" + Hex(stream) + " Offset=" + Hex(uint32_t(offset)) +
           " Len=" + Hex(uint32_t(length));
  });
  if (module == nullptr) return 0;
  if (module->IsSettings()) {
    return module->Settings ? module->Settings->Write(stream, offset, length, buffer) : 0;
  }
  if (module->Entries.write == nullptr) return 0;
  int32_t result = module->Entries.write(instance, stream, offset, length, buffer);
  TraceResult(instance, uint32_t(result));
  return result;
}

void NPP_Print(NPP instance, NPPrint* print) {
  LoadedModule* module = Announce(instance, "NPP_Print", [&] {
    int32_t mode = print != nullptr ? int16_t(print->mode) : 0;
    return "NPP_Print: Mode=" + Hex(uint32_t(mode));
  });
  if (module == nullptr) return;
  if (module->IsSettings()) {
    if (module->Settings) module->Settings->Print(print);
  } else if (module->Entries.print != nullptr) {
    module->Entries.print(instance, print);
  }
}

int16_t NPP_HandleEvent(NPP instance, void* event) {
  LoadedModule* module =
      Announce(instance, "NPP_HandleEvent", [] { return std::string("NPP_HandleEvent"); });
  if (module == nullptr) return 0;
  if (module->IsSettings()) return module->Settings ? module->Settings->HandleEvent(event) : 0;
  if (module->Entries.event == nullptr) return 0;
  int16_t result = module->Entries.event(instance, event);
  TraceResult(instance, uint32_t(int32_t(result)));
  return result;
}

void NPP_URLNotify(NPP instance, const char* url, NPReason reason, void* notifyData) {
  LoadedModule* module = Announce(instance, "NPP_URLNotify", [&] {
    return "NPP_URLNotify: URL=" + MaskUrlPassword(url) +
           " Reason=" + Hex(uint32_t(int32_t(reason)));
  });
  if (module == nullptr) return;
  if (module->IsSettings()) {
    if (module->Settings) module->Settings->URLNotify(url, reason, notifyData);
  } else if (module->Entries.urlnotify != nullptr) {
    module->Entries.urlnotify(instance, url, reason, notifyData);
  }
}

}  // namespace

void FillPluginFunctions(NPPluginFuncs& functions) {
  functions.version = NP_VERSION_MINOR;
  functions.newp = NPP_New;
  functions.destroy = NPP_Destroy;
  functions.setwindow = NPP_SetWindow;
  functions.newstream = NPP_NewStream;
  functions.destroystream = NPP_DestroyStream;
  functions.asfile = NPP_StreamAsFile;
  functions.writeready = NPP_WriteReady;
  functions.write = NPP_Write;
  functions.print = NPP_Print;
  functions.event = NPP_HandleEvent;
  functions.urlnotify = NPP_URLNotify;
  functions.javaClass = nullptr;
}

}  // namespace quorvex
