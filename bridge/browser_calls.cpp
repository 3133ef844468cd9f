// The calls the browser makes on an instance, traced and passed on unchanged to the hosted
// plug-in or to the settings object. Only NPP_SetWindow translates: OS/2 counts y upwards from
// the parent's lower edge, Win32 downwards from its upper edge.
#include "bridge/browser_calls.h"

#include <string>
#include <type_traits>
#include <utility>

#include "bridge/library.h"
#include "bridge/module_call.h"
#include "bridge/runtime_error.h"
#include "bridge/trace.h"
#include "bridge/trace_text.h"
#include "platform/os2/pmwin.h"

namespace quorvex {
namespace {

// What a call answers when it fails: an error, or -1 so that the browser ends the stream.
constexpr NPError kCallError = NPERR_GENERIC_ERROR;
constexpr int32_t kCallCountError = -1;

// What a call answers where nothing takes it on: an instance that no record serves (or whose
// settings object was let go), a module without the entry, and a call into the module that
// faulted (which gets no result line).
template <typename Result>
struct Answers {
  Result unserved;
  Result withoutEntry;
  Result onFault;
};
template <>
struct Answers<void> {};

constexpr Answers<NPError> kErrorAnswers{NPERR_NO_ERROR, NPERR_NO_ERROR, kCallError};
// What a plug-in without NPP_WriteReady is assumed to accept.
constexpr int32_t kWriteReadyDefault = 0x0FFFFFFF;
constexpr Answers<int32_t> kWriteReadyAnswers{0, kWriteReadyDefault, kCallCountError};
constexpr Answers<int32_t> kWriteAnswers{0, 0, kCallCountError};
constexpr Answers<int16_t> kEventAnswers{0, 0, 0};
constexpr Answers<void> kNoAnswers{};

// Steps 1 and 2 of every call: the instance is looked up once, then the call box and the call
// line.
template <typename DetailedLine>
std::pair<ServedInstance, AnnouncedCall> Announced(Library& library, NPP instance, const char* name,
                                                   DetailedLine&& detailed) {
  ServedInstance served = library.modules.LookUp(instance);
  return {served, Announce(library.trace, library.modules, kBrowserCallTitle, instance,
                           served.number, name, detailed)};
}

// The rest of every call: the settings object's Method, or the module's Entry with the instance
// in front of the arguments, pinned and guarded, then its result line.
template <auto Method, auto Entry, typename Result, typename... Arguments>
Result PassOn(Library& library, const ServedInstance& served,
              [[maybe_unused]] const AnnouncedCall& call, const char* name, NPP instance,
              [[maybe_unused]] Answers<Result> answers, Arguments... arguments) {
  constexpr bool kVoid = std::is_void_v<Result>;
  LoadedModule* module = served.module;
  SettingsObject* object = module != nullptr ? module->Settings.get() : nullptr;
  if (module == nullptr || (module->IsSettings() && object == nullptr)) {
    if constexpr (kVoid)
      return;
    else
      return answers.unserved;
  }
  if (module->IsSettings()) return (object->*Method)(arguments...);
  auto entry = module->Entries.*Entry;
  if (entry == nullptr) {
    if constexpr (kVoid)
      return;
    else
      return answers.withoutEntry;
  }
  ModulePin pin(library, *module);
  CallSite site{name, instance};
  if constexpr (kVoid) {
    CallIntoModule(library, *module, site, [&] { entry(instance, arguments...); });
  } else {
    Result result{};
    if (!CallIntoModule(library, *module, site, [&] { result = entry(instance, arguments...); }))
      return answers.onFault;
    return call.TraceResult(result);
  }
}

// A Win32 plug-in's window position counts from the parent's upper edge.
void MoveOriginToTop(NPWindow* window) {
  if (window == nullptr || window->window == NULLHANDLE) return;
  HWND parent = WinQueryWindow(window->window, QW_PARENT);
  SWP parentPosition{};
  if (parent != NULLHANDLE && WinQueryWindowPos(parent, &parentPosition)) {
    window->y =
        int32_t(uint32_t(parentPosition.cy) - uint32_t(window->y) - uint32_t(window->height));
  }
}

}  // namespace

NPError NPP_SetWindow(Library& library, NPP instance, NPWindow* window) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    auto [served, call] = Announced(library, instance, "NPP_SetWindow", [&] {
      if (window == nullptr) return std::string("NPP_SetWindow: ");
      return "NPP_SetWindow:  X=" + Decimal(window->x) + " Y=" + Decimal(window->y) +
             " W=" + Decimal(int32_t(window->width)) + " H=" + Decimal(int32_t(window->height)) +
             " Window=" + Hex(uint32_t(window->window));
    });
    // Only for a module that takes the call.
    if (served.module != nullptr && !served.module->IsSettings() &&
        served.module->Entries.setwindow != nullptr)
      MoveOriginToTop(window);
    return PassOn<&SettingsObject::SetWindow, &NPPluginFuncs::setwindow>(
        library, served, call, "NPP_SetWindow", instance, kErrorAnswers, window);
  });
}

NPError NPP_NewStream(Library& library, NPP instance, NPMIMEType type, NPStream* stream,
                      NPBool seekable, uint16_t* stype) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    auto [served, call] = Announced(library, instance, "NPP_NewStream", [&] {
      return "NPP_NewStream: PlugInType=" + Traced{type} + " Stream=" + Hex(stream) +
             " SeekAble=" + Decimal(seekable);
    });
    return PassOn<&SettingsObject::NewStream, &NPPluginFuncs::newstream>(
        library, served, call, "NPP_NewStream", instance, kErrorAnswers, type, stream, seekable,
        stype);
  });
}

NPError NPP_DestroyStream(Library& library, NPP instance, NPStream* stream,
                          NPReason reason) noexcept {
  return GuardedExport(library, kCallError, [&]() -> NPError {
    auto [served, call] = Announced(library, instance, "NPP_DestroyStream", [&] {
      return "NPP_DestroyStream: Stream=" + Hex(stream) +
             " Reason=" + Hex(uint32_t(int32_t(reason)));
    });
    return PassOn<&SettingsObject::DestroyStream, &NPPluginFuncs::destroystream>(
        library, served, call, "NPP_DestroyStream", instance, kErrorAnswers, stream, reason);
  });
}

void NPP_StreamAsFile(Library& library, NPP instance, NPStream* stream,
                      const char* fileName) noexcept {
  GuardedExport(library, [&] {
    auto [served, call] = Announced(library, instance, "NPP_StreamAsFile", [&] {
      return "NPP_StreamAsFile: Stream=" + Hex(stream) + " FName=" + Traced{fileName};
    });
    PassOn<&SettingsObject::StreamAsFile, &NPPluginFuncs::asfile>(
        library, served, call, "NPP_StreamAsFile", instance, kNoAnswers, stream, fileName);
  });
}

int32_t NPP_WriteReady(Library& library, NPP instance, NPStream* stream) noexcept {
  return GuardedExport(library, kCallCountError, [&]() -> int32_t {
    auto [served, call] = Announced(library, instance, "NPP_WriteReady",
                                    [&] { return "NPP_WriteRead: Stream=" + Hex(stream); });
    return PassOn<&SettingsObject::WriteReady, &NPPluginFuncs::writeready>(
        library, served, call, "NPP_WriteReady", instance, kWriteReadyAnswers, stream);
  });
}

int32_t NPP_Write(Library& library, NPP instance, NPStream* stream, int32_t offset, int32_t length,
                  void* buffer) noexcept {
  return GuardedExport(library, kCallCountError, [&]() -> int32_t {
    auto [served, call] = Announced(library, instance, "NPP_Write", [&] {
      return "NPP_Write: Stream=" + Hex(stream) + " Offset=" + Hex(uint32_t(offset)) +
             " Len=" + Hex(uint32_t(length));
    });
    return PassOn<&SettingsObject::Write, &NPPluginFuncs::write>(library, served, call, "NPP_Write",
                                                                 instance, kWriteAnswers, stream,
                                                                 offset, length, buffer);
  });
}

void NPP_Print(Library& library, NPP instance, NPPrint* print) noexcept {
  GuardedExport(library, [&] {
    auto [served, call] = Announced(library, instance, "NPP_Print", [&] {
      int32_t mode = print != nullptr ? int16_t(print->mode) : 0;
      return "NPP_Print: Mode=" + Hex(uint32_t(mode));
    });
    PassOn<&SettingsObject::Print, &NPPluginFuncs::print>(library, served, call, "NPP_Print",
                                                          instance, kNoAnswers, print);
  });
}

int16_t NPP_HandleEvent(Library& library, NPP instance, void* event) noexcept {
  return GuardedExport(library, int16_t(0), [&]() -> int16_t {
    auto [served, call] = Announced(library, instance, "NPP_HandleEvent",
                                    [] { return std::string("NPP_HandleEvent"); });
    return PassOn<&SettingsObject::HandleEvent, &NPPluginFuncs::event>(
        library, served, call, "NPP_HandleEvent", instance, kEventAnswers, event);
  });
}

void NPP_URLNotify(Library& library, NPP instance, const char* url, NPReason reason,
                   void* notifyData) noexcept {
  GuardedExport(library, [&] {
    auto [served, call] = Announced(library, instance, "NPP_URLNotify", [&] {
      return "NPP_URLNotify: URL=" + Traced{url} + " Reason=" + Hex(uint32_t(int32_t(reason)));
    });
    PassOn<&SettingsObject::URLNotify, &NPPluginFuncs::urlnotify>(
        library, served, call, "NPP_URLNotify", instance, kNoAnswers, url, reason, notifyData);
  });
}

}  // namespace quorvex
