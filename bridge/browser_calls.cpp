// The calls the browser makes on an instance, traced and passed on unchanged to the hosted
// plug-in or to the settings object. Only NPP_SetWindow translates: OS/2 counts y upwards from
// the parent's lower edge, Win32 downwards from its upper edge.
#include "browser_calls.h"

#include <string>

#include "instances.h"
#include "library.h"
#include "module_call.h"
#include "os2/pmwin.h"
#include "runtime_error.h"
#include "trace.h"
#include "trace_text.h"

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

// Step 5 for a Win32 module: the call, pinned and guarded. A fault gives faultResult and no
// result line.
template <typename Result, typename Call>
Result CallEntry(LoadedModule& module, NPP instance, const char* name, Result faultResult,
                 Call&& call) {
  ModulePin pin(module);
  Result result{};
  if (!CallIntoModule(module, {name, instance}, [&] { result = call(); })) return faultResult;
  TraceResult(instance, uint32_t(int32_t(result)));
  return result;
}

template <typename Call>
void CallEntryWithoutResult(LoadedModule& module, NPP instance, const char* name, Call&& call) {
  ModulePin pin(module);
  CallIntoModule(module, {name, instance}, call);
}

// What a faulting call answers: an error, or -1 so that the browser ends the stream.
constexpr NPError kFaultError = NPERR_GENERIC_ERROR;
constexpr int32_t kFaultCount = -1;

NPError SetWindow(NPP instance, NPWindow* window) {
  LoadedModule* module = Announce(instance, "NPP_SetWindow", [&] {
    if (window == nullptr) return std::string("NPP_SetWindow: ");
    return "NPP_SetWindow:  X=" + Decimal(window->x) + " Y=" + Decimal(window->y) +
           " W=" + Decimal(int32_t(window->width)) + " H=" + Decimal(int32_t(window->height)) +
           " Window=" + Hex(uint32_t(window->window));
  });
  if (module == nullptr) return NPERR_NO_ERROR;
  if (module->IsSettings())
    return module->Settings ? module->Settings->SetWindow(window) : NPError(NPERR_NO_ERROR);
  NPP_SetWindowProc entry = module->Entries.setwindow;
  if (entry == nullptr) return NPERR_NO_ERROR;
  if (window != nullptr && window->window != NULLHANDLE) {
    HWND parent = WinQueryWindow(window->window, QW_PARENT);
    SWP parentPosition{};
    if (parent != NULLHANDLE && WinQueryWindowPos(parent, &parentPosition)) {
      window->y =
          int32_t(uint32_t(parentPosition.cy) - uint32_t(window->y) - uint32_t(window->height));
    }
  }
  return CallEntry(*module, instance, "NPP_SetWindow", kFaultError,
                   [&] { return entry(instance, window); });
}

NPError NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                  uint16_t* stype) {
  LoadedModule* module = Announce(instance, "NPP_NewStream", [&] {
    return "NPP_NewStream: PlugInType=" + Traced{type} + " Stream=" + Hex(stream) +
           " SeekAble=" + Decimal(seekable);
  });
  if (module == nullptr) return NPERR_NO_ERROR;
  if (module->IsSettings()) {
    return module->Settings ? module->Settings->NewStream(type, stream, seekable, stype)
                            : NPError(NPERR_NO_ERROR);
  }
  NPP_NewStreamProc entry = module->Entries.newstream;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return CallEntry(*module, instance, "NPP_NewStream", kFaultError,
                   [&] { return entry(instance, type, stream, seekable, stype); });
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  LoadedModule* module = Announce(instance, "NPP_DestroyStream", [&] {
    return "NPP_DestroyStream: Stream=" + Hex(stream) + " Reason=" + Hex(uint32_t(int32_t(reason)));
  });
  if (module == nullptr) return NPERR_NO_ERROR;
  if (module->IsSettings()) {
    return module->Settings ? module->Settings->DestroyStream(stream, reason)
                            : NPError(NPERR_NO_ERROR);
  }
  NPP_DestroyStreamProc entry = module->Entries.destroystream;
  if (entry == nullptr) return NPERR_NO_ERROR;
  return CallEntry(*module, instance, "NPP_DestroyStream", kFaultError,
                   [&] { return entry(instance, stream, reason); });
}

void StreamAsFile(NPP instance, NPStream* stream, const char* fileName) {
  LoadedModule* module = Announce(instance, "NPP_StreamAsFile", [&] {
    return "NPP_StreamAsFile: Stream=" + Hex(stream) + " FName=" + Traced{fileName};
  });
  if (module == nullptr) return;
  if (module->IsSettings()) {
    if (module->Settings) module->Settings->StreamAsFile(stream, fileName);
  } else if (NPP_StreamAsFileProc entry = module->Entries.asfile) {
    CallEntryWithoutResult(*module, instance, "NPP_StreamAsFile",
                           [&] { entry(instance, stream, fileName); });
  }
}

// What a plug-in without NPP_WriteReady is assumed to accept.
constexpr int32_t kWriteReadyDefault = 0x0FFFFFFF;

int32_t WriteReady(NPP instance, NPStream* stream) {
  LoadedModule* module =
      Announce(instance, "NPP_WriteReady", [&] { return "NPP_WriteRead: Stream=" + Hex(stream); });
  if (module == nullptr) return 0;
  if (module->IsSettings()) return module->Settings ? module->Settings->WriteReady(stream) : 0;
  NPP_WriteReadyProc entry = module->Entries.writeready;
  if (entry == nullptr) return kWriteReadyDefault;
  return CallEntry(*module, instance, "NPP_WriteReady", kFaultCount,
                   [&] { return entry(instance, stream); });
}

int32_t Write(NPP instance, NPStream* stream, int32_t offset, int32_t length, void* buffer) {
  LoadedModule* module = Announce(instance, "NPP_Write", [&] {
    return "NPP_Write: Stream=" + Hex(stream) + " Offset=" + Hex(uint32_t(offset)) +
           " Len=" + Hex(uint32_t(length));
  });
  if (module == nullptr) return 0;
  if (module->IsSettings()) {
    return module->Settings ? module->Settings->Write(stream, offset, length, buffer) : 0;
  }
  NPP_WriteProc entry = module->Entries.write;
  if (entry == nullptr) return 0;
  return CallEntry(*module, instance, "NPP_Write", kFaultCount,
                   [&] { return entry(instance, stream, offset, length, buffer); });
}

void Print(NPP instance, NPPrint* print) {
  LoadedModule* module = Announce(instance, "NPP_Print", [&] {
    int32_t mode = print != nullptr ? int16_t(print->mode) : 0;
    return "NPP_Print: Mode=" + Hex(uint32_t(mode));
  });
  if (module == nullptr) return;
  if (module->IsSettings()) {
    if (module->Settings) module->Settings->Print(print);
  } else if (NPP_PrintProc entry = module->Entries.print) {
    CallEntryWithoutResult(*module, instance, "NPP_Print", [&] { entry(instance, print); });
  }
}

int16_t HandleEvent(NPP instance, void* event) {
  LoadedModule* module =
      Announce(instance, "NPP_HandleEvent", [] { return std::string("NPP_HandleEvent"); });
  if (module == nullptr) return 0;
  if (module->IsSettings()) return module->Settings ? module->Settings->HandleEvent(event) : 0;
  NPP_HandleEventProc entry = module->Entries.event;
  if (entry == nullptr) return 0;
  return CallEntry(*module, instance, "NPP_HandleEvent", int16_t(0),
                   [&] { return entry(instance, event); });
}

void URLNotify(NPP instance, const char* url, NPReason reason, void* notifyData) {
  LoadedModule* module = Announce(instance, "NPP_URLNotify", [&] {
    return "NPP_URLNotify: URL=" + Traced{url} + " Reason=" + Hex(uint32_t(int32_t(reason)));
  });
  if (module == nullptr) return;
  if (module->IsSettings()) {
    if (module->Settings) module->Settings->URLNotify(url, reason, notifyData);
  } else if (NPP_URLNotifyProc entry = module->Entries.urlnotify) {
    CallEntryWithoutResult(*module, instance, "NPP_URLNotify",
                           [&] { entry(instance, url, reason, notifyData); });
  }
}

}  // namespace

void FillPluginFunctions(NPPluginFuncs& functions) {
  functions.version = NP_VERSION_MINOR;
  functions.newp = NPP_New;
  functions.destroy = NPP_Destroy;
  // No C++ exception leaves an entry the browser holds.
  functions.setwindow = ExceptionBorder<SetWindow, kFaultError>::Call;
  functions.newstream = ExceptionBorder<NewStream, kFaultError>::Call;
  functions.destroystream = ExceptionBorder<DestroyStream, kFaultError>::Call;
  functions.asfile = ExceptionBorder<StreamAsFile>::Call;
  functions.writeready = ExceptionBorder<WriteReady, kFaultCount>::Call;
  functions.write = ExceptionBorder<Write, kFaultCount>::Call;
  functions.print = ExceptionBorder<Print>::Call;
  functions.event = ExceptionBorder<HandleEvent>::Call;
  functions.urlnotify = ExceptionBorder<URLNotify>::Call;
  functions.javaClass = nullptr;
}

}  // namespace quorvex
