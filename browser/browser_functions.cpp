#include "browser_functions.h"

#include <cstdio>
#include <cstdlib>

namespace minibrowser {
namespace {

// Fetching and posting arrive with the page's instances; until then nothing can be delivered.
NPError GetURL(NPP, const char* url, const char* target) {
  std::printf("GetURL %s target %s: no instance to deliver to\n", url ? url : "",
              target ? target : "");
  return NPERR_GENERIC_ERROR;
}
NPError PostURL(NPP, const char* url, const char*, uint32_t length, const char*, NPBool) {
  std::printf("PostURL %s (%u bytes): no instance to deliver to\n", url ? url : "", length);
  return NPERR_GENERIC_ERROR;
}
NPError RequestRead(NPStream*, NPByteRange*) {
  return NPERR_STREAM_NOT_SEEKABLE;
}
NPError NewStream(NPP, NPMIMEType, const char*, NPStream**) {
  return NPERR_GENERIC_ERROR;
}
int32_t Write(NPP, NPStream*, int32_t, void*) {
  return -1;
}
NPError DestroyStream(NPP, NPStream*, NPReason) {
  return NPERR_GENERIC_ERROR;
}
void Status(NPP, const char* message) {
  std::printf("Status: %s\n", message ? message : "");
}
const char* UserAgent(NPP) {
  return kUserAgent;
}
void* MemAlloc(uint32_t size) {
  return std::malloc(size);
}
void MemFree(void* block) {
  std::free(block);
}
uint32_t MemFlush(uint32_t) {
  return 0;
}
void ReloadPlugins(NPBool) {
  std::printf("ReloadPlugins\n");
}
void* GetJavaEnv() {
  return nullptr;
}
void* GetJavaPeer(NPP) {
  return nullptr;
}
NPError GetURLNotify(NPP instance, const char* url, const char* target, void*) {
  return GetURL(instance, url, target);
}
NPError PostURLNotify(NPP instance, const char* url, const char* target, uint32_t length,
                      const char* buffer, NPBool file, void*) {
  return PostURL(instance, url, target, length, buffer, file);
}

}  // namespace

NPNetscapeFuncs BrowserFunctionTable() {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = NP_VERSION_MINOR;
  table.geturl = GetURL;
  table.posturl = PostURL;
  table.requestread = RequestRead;
  table.newstream = NewStream;
  table.write = Write;
  table.destroystream = DestroyStream;
  table.status = Status;
  table.uagent = UserAgent;
  table.memalloc = MemAlloc;
  table.memfree = MemFree;
  table.memflush = MemFlush;
  table.reloadplugins = ReloadPlugins;
  table.getJavaEnv = GetJavaEnv;
  table.getJavaPeer = GetJavaPeer;
  table.geturlnotify = GetURLNotify;
  table.posturlnotify = PostURLNotify;
  return table;
}

}  // namespace minibrowser
