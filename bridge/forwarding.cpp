#include "forwarding.h"

#include <cstring>

#include "library.h"

namespace quorvex {
namespace {

const BrowserEntries& Browser() {
  return TheLibrary().browser;
}

NPError NPN_GetURL(NPP instance, const char* url, const char* target) {
  auto entry = Browser().geturl;
  return entry != nullptr ? entry(instance, url, target) : NPError(NPERR_NO_ERROR);
}

NPError NPN_PostURL(NPP instance, const char* url, const char* target, uint32_t length,
                    const char* buffer, NPBool isFile) {
  auto entry = Browser().posturl;
  return entry != nullptr ? entry(instance, url, target, length, buffer, isFile)
                          : NPError(NPERR_NO_ERROR);
}

NPError NPN_RequestRead(NPStream* stream, NPByteRange* ranges) {
  auto entry = Browser().requestread;
  return entry != nullptr ? entry(stream, ranges) : NPError(NPERR_NO_ERROR);
}

NPError NPN_NewStream(NPP instance, NPMIMEType type, const char* target, NPStream** stream) {
  auto entry = Browser().newstream;
  return entry != nullptr ? entry(instance, type, target, stream) : NPError(NPERR_NO_ERROR);
}

int32_t NPN_Write(NPP instance, NPStream* stream, int32_t length, void* buffer) {
  auto entry = Browser().write;
  return entry != nullptr ? entry(instance, stream, length, buffer) : 0;
}

NPError NPN_DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  auto entry = Browser().destroystream;
  return entry != nullptr ? entry(instance, stream, reason) : NPError(NPERR_NO_ERROR);
}

void NPN_Status(NPP instance, const char* message) {
  if (auto entry = Browser().status) entry(instance, message);
}

const char* NPN_UserAgent(NPP instance) {
  auto entry = Browser().uagent;
  return entry != nullptr ? entry(instance) : nullptr;
}

void* NPN_MemAlloc(uint32_t size) {
  auto entry = Browser().memalloc;
  return entry != nullptr ? entry(size) : nullptr;
}

void NPN_MemFree(void* block) {
  if (auto entry = Browser().memfree) entry(block);
}

uint32_t NPN_MemFlush(uint32_t size) {
  auto entry = Browser().memflush;
  return entry != nullptr ? entry(size) : 0;
}

void NPN_ReloadPlugins(NPBool reloadPages) {
  if (auto entry = Browser().reloadplugins) entry(reloadPages);
}

// The Java interface is not offered to hosted plug-ins.
void* NPN_GetJavaEnv() {
  return nullptr;
}
void* NPN_GetJavaPeer(NPP) {
  return nullptr;
}

NPError NPN_GetURLNotify(NPP instance, const char* url, const char* target, void* notifyData) {
  auto entry = Browser().geturlnotify;
  return entry != nullptr ? entry(instance, url, target, notifyData) : NPError(NPERR_NO_ERROR);
}

NPError NPN_PostURLNotify(NPP instance, const char* url, const char* target, uint32_t length,
                          const char* buffer, NPBool isFile, void* notifyData) {
  auto entry = Browser().posturlnotify;
  return entry != nullptr ? entry(instance, url, target, length, buffer, isFile, notifyData)
                          : NPError(NPERR_NO_ERROR);
}

}  // namespace

void FillForwardingTable(NPNetscapeFuncs& table) {
  memset(&table, 0, sizeof table);
  table.size = sizeof table;
  table.version = NP_VERSION_MINOR;
  table.geturl = NPN_GetURL;
  table.posturl = NPN_PostURL;
  table.requestread = NPN_RequestRead;
  table.newstream = NPN_NewStream;
  table.write = NPN_Write;
  table.destroystream = NPN_DestroyStream;
  table.status = NPN_Status;
  table.uagent = NPN_UserAgent;
  table.memalloc = NPN_MemAlloc;
  table.memfree = NPN_MemFree;
  table.memflush = NPN_MemFlush;
  table.reloadplugins = NPN_ReloadPlugins;
  table.getJavaEnv = NPN_GetJavaEnv;
  table.getJavaPeer = NPN_GetJavaPeer;
  table.geturlnotify = NPN_GetURLNotify;
  table.posturlnotify = NPN_PostURLNotify;
}

void ClearForwardingTable(NPNetscapeFuncs& table) {
  uint16_t size = table.size;
  uint16_t version = table.version;
  memset(&table, 0, sizeof table);
  table.size = size;
  table.version = version;
}

}  // namespace quorvex
