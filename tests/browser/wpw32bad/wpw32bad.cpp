// WPW32BAD.DLL: a Win32 PE plug-in, run through Wine, that misbehaves where it is told to and
// behaves everywhere else.
//
// What it does in an entry is chosen by "ENTRY=ACTION" pairs, separated by blanks or commas: for
// an instance's NPP_* entries in its EMBED attribute MISBEHAVE (read in NPP_New), for every entry
// in the environment variable WPW32BAD. Actions:
//   callback   calls NPN_UserAgent over and over, never returning
//   spin       never returns, busy
//   child      starts "ping -n 600 127.0.0.1", then spins
//   recurse    NPN_GetURL of the instance's SRC, whose stream comes back into this entry, and so
//              on until the host's stack overflows
//   bigwrite   a stream of its own (NPN_NewStream), 100 MB written to it with one NPN_Write
//   thread     NPN_Status from a thread of its own, waited for
//   hugestatus NPN_Status with a text of 10 MB
//   hugeurl    NPN_GetURL with a URL of 10 MB
//   allocate   allocates and touches memory without bound
//   memory     NPN_MemAlloc of 100 bytes, then NPN_MemFree of it
//   fault      a store to the unmapped first page
// Each outcome the plug-in sees is shown with NPN_Status as "WPW32BAD: <action> <outcome>".
// Behaving, it answers 0, NPP_WriteReady 0x10000 and NPP_Write the length it was given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "samples/plugins/plugin_entry_points.h"
#include "samples/plugins/plugin_support.h"
#include "tests/browser/wpw32bad/win32_actions.h"

namespace {

sample_plugin::BrowserTable browser;

struct Instance {
  std::string misbehave;
  std::string source;
};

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

void Tell(NPP instance, const std::string& action, const std::string& outcome) {
  browser.Status(instance, ("WPW32BAD: " + action + " " + outcome).c_str());
}

[[noreturn]] void Spin() {
  volatile unsigned long counter = 0;
  for (;;) counter = counter + 1UL;
}

void StatusFromOwnThread(void* instance) {
  auto status = browser.Entry(&NPNetscapeFuncs::status);
  if (status != nullptr) status(static_cast<NPP>(instance), "WPW32BAD: from its own thread");
}

void BigWrite(NPP instance) {
  NPStream* stream = nullptr;
  auto newStream = browser.Entry(&NPNetscapeFuncs::newstream);
  auto write = browser.Entry(&NPNetscapeFuncs::write);
  auto destroyStream = browser.Entry(&NPNetscapeFuncs::destroystream);
  if (newStream == nullptr || write == nullptr || destroyStream == nullptr) return;
  char type[] = "application/x-quorvex-bad";
  NPError error = newStream(instance, type, "_blank", &stream);
  if (error != NPERR_NO_ERROR || stream == nullptr)
    return Tell(instance, "bigwrite", "stream refused " + std::to_string(error));
  std::vector<char> data(100u << 20, 'q');
  int32_t written = write(instance, stream, static_cast<int32_t>(data.size()), data.data());
  destroyStream(instance, stream, NPRES_DONE);
  Tell(instance, "bigwrite", "wrote " + std::to_string(written));
}

void Act(const std::string& action, NPP instance) {
  if (action.empty()) return;
  Instance* data = static_cast<Instance*>(instance->pdata);
  if (action == "callback") {
    auto userAgent = browser.Entry(&NPNetscapeFuncs::uagent);
    for (;;) userAgent(instance);
  } else if (action == "spin") {
    Spin();
  } else if (action == "child") {
    std::uint32_t child = wpw32bad::StartProcess("ping -n 600 127.0.0.1");
    Tell(instance, "child", "started " + std::to_string(child));
    Spin();
  } else if (action == "recurse") {
    browser.Entry (&NPNetscapeFuncs::geturl)(instance, data->source.c_str(), nullptr);
  } else if (action == "bigwrite") {
    BigWrite(instance);
  } else if (action == "thread") {
    wpw32bad::RunOnOwnThread(StatusFromOwnThread, instance);
    Tell(instance, "thread", "ended");
  } else if (action == "hugestatus") {
    std::string text(10u << 20, 's');
    browser.Status(instance, text.c_str());
    Tell(instance, "hugestatus", "returned");
  } else if (action == "hugeurl") {
    std::string url = "http://example.org/" + std::string(10u << 20, 'u');
    NPError error = browser.Entry(&NPNetscapeFuncs::geturl)(instance, url.c_str(), "_blank");
    Tell(instance, "hugeurl", "answered " + std::to_string(error));
  } else if (action == "allocate") {
    while (wpw32bad::CommitMemory(16u << 20)) {
    }
    Tell(instance, "allocate", "refused");
  } else if (action == "memory") {
    void* block = browser.Entry(&NPNetscapeFuncs::memalloc)(100);
    if (block != nullptr) std::memset(block, 0, 100);
    browser.Entry (&NPNetscapeFuncs::memfree)(block);
    Tell(instance, "memory", block != nullptr ? "allocated and freed" : "refused");
  } else if (action == "fault") {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
}

void Misbehave(std::string_view entry, NPP instance) {
  const char* environment = std::getenv("WPW32BAD");
  Act(ActionIn(environment != nullptr ? environment : "", entry), instance);
  auto* data = static_cast<Instance*>(instance->pdata);
  if (data != nullptr) Act(ActionIn(data->misbehave, entry), instance);
}

NPError NewInstance(NPMIMEType, NPP instance, uint16_t, int16_t argc, char* argn[], char* argv[],
                    NPSavedData*) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  Instance* data = liveInstances.emplace_back(std::make_unique<Instance>()).get();
  const char* misbehave = sample_plugin::FindAttribute(argc, argn, argv, "MISBEHAVE");
  const char* source = sample_plugin::FindAttribute(argc, argn, argv, "SRC");
  data->misbehave = misbehave != nullptr ? misbehave : "";
  data->source = source != nullptr ? source : "";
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

NPError NewStream(NPP instance, NPMIMEType, NPStream*, NPBool, uint16_t*) {
  Misbehave("NPP_NewStream", instance);
  return NPERR_NO_ERROR;
}

NPError DestroyStream(NPP instance, NPStream*, NPReason) {
  Misbehave("NPP_DestroyStream", instance);
  return NPERR_NO_ERROR;
}

int32_t WriteReady(NPP instance, NPStream*) {
  Misbehave("NPP_WriteReady", instance);
  return 0x10000;
}

int32_t Write(NPP instance, NPStream*, int32_t, int32_t length, void*) {
  Misbehave("NPP_Write", instance);
  return length;
}

}  // namespace

NPError NP_GetEntryPoints(NPPluginFuncs* functions) {
  if (functions == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  functions->newp = NewInstance;
  functions->destroy = DestroyInstance;
  functions->setwindow = SetWindow;
  functions->newstream = NewStream;
  functions->destroystream = DestroyStream;
  functions->writeready = WriteReady;
  functions->write = Write;
  return NPERR_NO_ERROR;
}

NPError NP_Initialize(NPNetscapeFuncs* functions) {
  return browser.Keep(functions);
}

NPError NP_Shutdown() {
  browser.Forget();
  return NPERR_NO_ERROR;
}
