// WPMISBEHAVE: a Win32 plug-in that misbehaves where it is told to, and behaves everywhere else.
//
// What it does in an entry is chosen by "ENTRY=ACTION" pairs, separated by blanks or commas: for
// an instance's NPP_* entries in its EMBED attribute MISBEHAVE (read in NPP_New), for every entry
// in the environment variable WPMISBEHAVE. "load" and "free" name the module's initialisation and
// termination routine. In the environment an entry may be given for one copy of the module only,
// after its file name: "WPHANG.DLL:load=hang". Actions:
//   fault   a store to the unmapped first page
//   throw   a C++ exception out of the entry
//   abort   abort()
//   exit    the process ends with status 3
//   hang    never returns
//   status  calls NPN_Status with the instance's TEXT attribute and then behaves; the browser
//           may call back into the library from there
//   write   (in a stream's entries) NPN_Write of 4 bytes to the stream it is being given, then
//           NPN_Status "NPN_Write: RESULT"
//   cancel  (in a stream's entries) NPN_DestroyStream of the stream it is being given with
//           NPRES_USER_BREAK, then NPN_Status "NPN_DestroyStream: RESULT"
// Behaving, it answers 0, NPP_WriteReady 0x1000 and NPP_Write the length it was given.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "npapi/npapi.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "samples/plugins/plugin_support.h"

namespace {

sample_plugin::BrowserTable browser;
// The module's own file name, in capitals, as its initialisation found it.
std::string ownFileName;

struct Instance {
  std::string misbehave;
  std::string text;
};

// Instances whose NPP_Destroy never came (their module faulted) go with the module.
std::vector<std::unique_ptr<Instance>> liveInstances;

// The action for entry in a list of "ENTRY=ACTION" pairs, or empty.
std::string ActionIn(std::string_view list, std::string_view entry) {
  while (!list.empty()) {
    size_t end = list.find_first_of(" ,");
    std::string_view pair = list.substr(0, end);
    list = end == list.npos ? std::string_view() : list.substr(end + 1);
    size_t equals = pair.find('=');
    if (equals != pair.npos && sample_plugin::SameIgnoringCase(pair.substr(0, equals), entry))
      return std::string(pair.substr(equals + 1));
  }
  return {};
}

// Reports what a call back answered, through the status line.
void Report(NPP instance, const std::string& call, long result) {
  browser.Status(instance, (call + ": " + std::to_string(result)).c_str());
}

__attribute__((noinline)) void Act(const std::string& action, NPP instance, const char* text,
                                   NPStream* stream) {
  if (action == "fault") {
    volatile int* volatile address = reinterpret_cast<volatile int*>(uintptr_t(16));
    *address = 1;
  } else if (action == "throw") {
    throw std::runtime_error("thrown by WPMISBEHAVE");
  } else if (action == "abort") {
    std::abort();
  } else if (action == "exit") {
    std::_Exit(3);
  } else if (action == "hang") {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  } else if (action == "status") {
    browser.Status(instance, text != nullptr ? text : "");
  } else if (action == "write" && stream != nullptr) {
    auto write = browser.Entry(&NPNetscapeFuncs::write);
    char bytes[] = "data";
    if (write != nullptr) Report(instance, "NPN_Write", write(instance, stream, 4, bytes));
  } else if (action == "cancel" && stream != nullptr) {
    auto destroy = browser.Entry(&NPNetscapeFuncs::destroystream);
    if (destroy != nullptr)
      Report(instance, "NPN_DestroyStream", destroy(instance, stream, NPRES_USER_BREAK));
  }
}

// Misbehaves as the environment, then the instance, says for entry.
void Misbehave(std::string_view entry, NPP instance = nullptr, NPStream* stream = nullptr) {
  const char* environment = std::getenv("WPMISBEHAVE");
  std::string_view pairs = environment != nullptr ? environment : "";
  Act(ActionIn(pairs, entry), instance, nullptr, stream);
  if (!ownFileName.empty())
    Act(ActionIn(pairs, ownFileName + ":" + std::string(entry)), instance, nullptr, stream);
  auto* data = instance != nullptr ? static_cast<Instance*>(instance->pdata) : nullptr;
  if (data != nullptr) Act(ActionIn(data->misbehave, entry), instance, data->text.c_str(), stream);
}

NPError NewInstance(NPMIMEType, NPP instance, uint16_t, int16_t argc, char* argn[], char* argv[],
                    NPSavedData*) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  Instance* data = liveInstances.emplace_back(std::make_unique<Instance>()).get();
  const char* misbehave = sample_plugin::FindAttribute(argc, argn, argv, "MISBEHAVE");
  const char* text = sample_plugin::FindAttribute(argc, argn, argv, "TEXT");
  data->misbehave = misbehave != nullptr ? misbehave : "";
  data->text = text != nullptr ? text : "";
  instance->pdata = data;
  Misbehave("NPP_New", instance);
  return NPERR_NO_ERROR;
}

NPError DestroyInstance(NPP instance, NPSavedData**) {
  Misbehave("NPP_Destroy", instance);
  auto* data = static_cast<Instance*>(instance->pdata);
  std::erase_if(liveInstances, [data](const auto& live) { return live.get() == data; });
  instance->pdata = nullptr;
  return NPERR_NO_ERROR;
}

NPError SetWindow(NPP instance, NPWindow*) {
  Misbehave("NPP_SetWindow", instance);
  return NPERR_NO_ERROR;
}
NPError NewStream(NPP instance, NPMIMEType, NPStream* stream, NPBool, uint16_t*) {
  Misbehave("NPP_NewStream", instance, stream);
  return NPERR_NO_ERROR;
}
NPError DestroyStream(NPP instance, NPStream* stream, NPReason) {
  Misbehave("NPP_DestroyStream", instance, stream);
  return NPERR_NO_ERROR;
}
void StreamAsFile(NPP instance, NPStream* stream, const char*) {
  Misbehave("NPP_StreamAsFile", instance, stream);
}
int32_t WriteReady(NPP instance, NPStream* stream) {
  Misbehave("NPP_WriteReady", instance, stream);
  return 0x1000;
}
int32_t Write(NPP instance, NPStream* stream, int32_t, int32_t length, void*) {
  Misbehave("NPP_Write", instance, stream);
  return length;
}
void Print(NPP instance, NPPrint*) {
  Misbehave("NPP_Print", instance);
}
int16_t HandleEvent(NPP instance, void*) {
  Misbehave("NPP_HandleEvent", instance);
  return 1;
}
void UrlNotify(NPP instance, const char*, NPReason, void*) {
  Misbehave("NPP_URLNotify", instance);
}

NPError NP_GetEntryPoints(NPPluginFuncs* functions) {
  Misbehave("NP_GetEntryPoints");
  if (functions == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  *functions =
      NPPluginFuncs{functions->size, functions->version, NewInstance,  DestroyInstance, SetWindow,
                    NewStream,       DestroyStream,      StreamAsFile, WriteReady,      Write,
                    Print,           HandleEvent,        UrlNotify,    nullptr};
  return NPERR_NO_ERROR;
}

NPError NP_Initialize(NPNetscapeFuncs* functions) {
  Misbehave("NP_Initialize");
  return browser.Keep(functions);
}

NPError NP_Shutdown() {
  Misbehave("NP_Shutdown");
  browser.Forget();
  return NPERR_NO_ERROR;
}

}  // namespace

OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)});

OS2_DLL_INIT_TERM {
  if (flag == 0) {
    char path[CCHMAXPATH] = "";
    if (DosQueryModuleName(hmod, sizeof path, path) == NO_ERROR) {
      std::string_view name = path;
      ownFileName = name.substr(name.find_last_of("\\/:") + 1);
      for (char& c : ownFileName) c = char(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  Misbehave(flag == 0 ? "load" : "free");
  return 1;
}
