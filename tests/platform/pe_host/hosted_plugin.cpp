/*
 * Plays the browser for a plugin that runs inside a separate PE host. HostedPlugin starts the host
 * and fills the shared browser table g_browser with callbacks that record each call in Journal.
 * Start fetches the host's NP_GetEntryPoints and NP_Initialize forwarders and runs them under a
 * guard, which fills the shared plugin table g_plugin; New calls that table's newp, so it needs
 * Start first. GetURL and GetURLNotify answer at once by feeding a five-byte stream back into the
 * plugin's own stream callbacks. Both tables are file globals, so a second HostedPlugin's
 * constructor overwrites the browser table again.
 */
#include "tests/platform/pe_host/hosted_plugin.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pehosttest {
namespace {

NPPluginFuncs g_plugin{};
NPNetscapeFuncs g_browser{};
// Returned by UserAgent; static storage keeps the pointer valid after the call returns.
char g_agent[] = "QuorvexTest/1.0";

void Log(const std::string& line) {
  Journal().push_back(line);
}

std::string Text(const char* text) {
  return text != nullptr ? text : "(null)";
}

// Delivers a stream of five bytes for the url, as a browser does after GetURL.
void Deliver(NPP instance, const char* url, void* notifyData) {
  NPStream stream{};
  stream.url = url;
  stream.end = 5;
  stream.lastmodified = 1234;
  stream.notifyData = notifyData;
  uint16_t type = NP_NORMAL;
  // A nonzero newstream result declines the stream, so nothing is written, destroyed or notified.
  if (g_plugin.newstream(instance, const_cast<char*>("text/plain"), &stream, 0, &type) != 0) return;
  char data[] = "bytes";
  // The stream.end of 5 matches the five bytes of "bytes"; they are written only when the plugin
  // reports room, and the stream is destroyed with NPRES_DONE either way.
  if (g_plugin.writeready(instance, &stream) > 0) g_plugin.write(instance, &stream, 0, 5, data);
  g_plugin.destroystream(instance, &stream, NPRES_DONE);
  // GetURL passes null notifyData, so only GetURLNotify ends with urlnotify.
  if (notifyData != nullptr) g_plugin.urlnotify(instance, url, NPRES_DONE, notifyData);
}

NPError GetURL(NPP instance, const char* url, const char* window) {
  Log("GetURL " + Text(url) + " " + Text(window));
  Deliver(instance, url, nullptr);
  return NPERR_NO_ERROR;
}

NPError GetURLNotify(NPP instance, const char* url, const char* window, void* notifyData) {
  Log("GetURLNotify " + Text(url) + " " + Text(window));
  Deliver(instance, url, notifyData);
  return NPERR_NO_ERROR;
}

NPError PostURL(NPP, const char* url, const char* window, uint32_t length, const char* buffer,
                NPBool file) {
  Log("PostURL " + Text(url) + " " + Text(window) + " " + std::string(buffer, length) +
      " file=" + std::to_string(file));
  return NPERR_NO_ERROR;
}

NPError PostURLNotify(NPP instance, const char* url, const char* window, uint32_t length,
                      const char* buffer, NPBool file, void* notifyData) {
  Log("PostURLNotify " + Text(url) + " " + Text(window) + " " + std::string(buffer, length) +
      " file=" + std::to_string(file));
  // Posts are never carried out: PostURLNotify reports a network error to the plugin at once,
  // while PostURL only logs.
  g_plugin.urlnotify(instance, url, NPRES_NETWORK_ERR, notifyData);
  return NPERR_NO_ERROR;
}

NPError RequestRead(NPStream*, NPByteRange*) {
  Log("RequestRead");
  return NPERR_NO_ERROR;
}

NPStream g_pluginStream{};

NPError NewStream(NPP, NPMIMEType type, const char* window, NPStream** stream) {
  Log("NewStream " + Text(type) + " " + Text(window));
  // One static stream is reused, so each NewStream resets it and the pointer handed out stays
  // valid after return.
  g_pluginStream = NPStream{};
  g_pluginStream.url = "browser-made-stream";
  *stream = &g_pluginStream;
  return NPERR_NO_ERROR;
}

int32_t Write(NPP, NPStream* stream, int32_t length, void* buffer) {
  Log("Write " + Text(stream->url) + " " + std::string(static_cast<char*>(buffer), length));
  return length;
}

NPError DestroyStream(NPP, NPStream* stream, NPReason reason) {
  Log("DestroyStream " + Text(stream->url) + " reason=" + std::to_string(reason));
  return NPERR_NO_ERROR;
}

void Status(NPP, const char* message) {
  Log("Status " + Text(message));
}

const char* UserAgent(NPP) {
  return g_agent;
}

void* MemAlloc(uint32_t size) {
  return std::malloc(size);
}

void MemFree(void* memory) {
  std::free(memory);
}

uint32_t MemFlush(uint32_t) {
  return 0;
}

void ReloadPlugins(NPBool reloadPages) {
  Log("ReloadPlugins " + std::to_string(reloadPages));
}

}  // namespace

std::vector<std::string>& Journal() {
  // A function-local static, so the journal exists before any callback runs and keeps its lines
  // until a caller clears it.
  static std::vector<std::string> journal;
  return journal;
}

Guarded RunGuardedCall(const std::function<void()>& call) {
  Guarded guarded;
  guarded.result = RunGuarded(call, &guarded.exception);
  return guarded;
}

HostedPlugin::HostedPlugin(const std::string& modulePath)
    : host_(os2host::CreatePeHost(modulePath)) {
  g_browser = NPNetscapeFuncs{};
  g_browser.size = sizeof g_browser;
  // Major version in the high byte, minor in the low byte.
  g_browser.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  g_browser.geturl = GetURL;
  g_browser.posturl = PostURL;
  g_browser.requestread = RequestRead;
  g_browser.newstream = NewStream;
  g_browser.write = Write;
  g_browser.destroystream = DestroyStream;
  g_browser.status = Status;
  g_browser.uagent = UserAgent;
  g_browser.memalloc = MemAlloc;
  g_browser.memfree = MemFree;
  g_browser.memflush = MemFlush;
  g_browser.reloadplugins = ReloadPlugins;
  g_browser.geturlnotify = GetURLNotify;
  g_browser.posturlnotify = PostURLNotify;
}

HostedPlugin::~HostedPlugin() {
  if (host_) os2host::EndPeHost(*host_);
}

NPPluginFuncs& HostedPlugin::functions() {
  return g_plugin;
}

NPNetscapeFuncs& HostedPlugin::browser() {
  return g_browser;
}

Guarded HostedPlugin::Start(NPError& entryPoints, NPError& initialize) {
  auto getEntryPoints =
      reinterpret_cast<NP_GetEntryPointsProc>(os2host::PeHostForwarder(host_, "NP_GetEntryPoints"));
  auto initializeProc =
      reinterpret_cast<NP_InitializeProc>(os2host::PeHostForwarder(host_, "NP_Initialize"));
  // Both codes start as generic errors, so a fault or a failed NP_GetEntryPoints leaves initialize
  // reporting failure.
  entryPoints = initialize = NPERR_GENERIC_ERROR;
  return RunGuardedCall([&] {
    // The table is cleared and given its size inside the guarded call, before the plugin fills it.
    g_plugin = NPPluginFuncs{};
    g_plugin.size = sizeof g_plugin;
    entryPoints = getEntryPoints(&g_plugin);
    if (entryPoints == NPERR_NO_ERROR) initialize = initializeProc(&g_browser);
  });
}

Guarded HostedPlugin::New(NPP instance,
                          const std::vector<std::pair<std::string, std::string>>& attributes,
                          NPError& error, const char* type, NPSavedData* saved) {
  // The name and value pointers point into the strings of attributes, which outlive the
  // synchronous guarded call that uses them.
  std::vector<char*> names;
  std::vector<char*> values;
  for (const auto& [name, value] : attributes) {
    names.push_back(const_cast<char*>(name.c_str()));
    values.push_back(const_cast<char*>(value.c_str()));
  }
  error = NPERR_GENERIC_ERROR;
  return RunGuardedCall([&] {
    error = g_plugin.newp(const_cast<char*>(type), instance, NP_EMBED,
                          static_cast<int16_t>(names.size()), names.data(), values.data(), saved);
  });
}

std::vector<int> ChildProcesses() {
  std::vector<int> children;
  // Each thread has its own children file under /proc/self/task, so every task is read to collect
  // children started from any thread; an unreadable /proc gives an empty list.
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return children;
  while (dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
    int pid = 0;
    while (list >> pid) children.push_back(pid);
  }
  closedir(tasks);
  return children;
}

}  // namespace pehosttest
