/*
 * Builds the older browser function table handed to QUORVEX.DLL out of the engine's table. Calls
 * that take an instance go through small forwarders, which look up the DoorInstance for Quorvex's
 * NPP and pass the engine's own NPP in its place. Calls without an instance are copied straight
 * across. CopyEngineTable clips the engine's table to the size it announces, so fields beyond it
 * read as null when TableForQuorvex fills the Quorvex table.
 */
#include "frontdoor/browser_table.h"

#include <algorithm>
#include <cstring>

#include "frontdoor/door.h"
#include "frontdoor/door_instance.h"

namespace frontdoor {
namespace {

const engine::NPNetscapeFuncs& Engine() {
  return TheDoor().engine;
}

// The engine's instance behind the one Quorvex names; none for none.
NPP EngineInstance(NPP quorvexInstance) {
  // An NPP unknown to OfQuorvex becomes a null engine instance, which the forwarders pass on as it
  // is.
  DoorInstance* instance = DoorInstance::OfQuorvex(quorvexInstance);
  return instance != nullptr ? instance->engineInstance : nullptr;
}

// Each forwarder swaps only the instance; every other argument and the result pass through
// unchanged.
NPError GetURL(NPP instance, const char* url, const char* window) {
  return Engine().older.geturl(EngineInstance(instance), url, window);
}

NPError PostURL(NPP instance, const char* url, const char* window, uint32_t len, const char* buf,
                NPBool file) {
  return Engine().older.posturl(EngineInstance(instance), url, window, len, buf, file);
}

NPError NewStream(NPP instance, NPMIMEType type, const char* window, NPStream** stream) {
  return Engine().older.newstream(EngineInstance(instance), type, window, stream);
}

int32_t Write(NPP instance, NPStream* stream, int32_t len, void* buffer) {
  return Engine().older.write(EngineInstance(instance), stream, len, buffer);
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  return Engine().older.destroystream(EngineInstance(instance), stream, reason);
}

void Status(NPP instance, const char* message) {
  Engine().older.status(EngineInstance(instance), message);
}

const char* UserAgent(NPP instance) {
  return Engine().older.uagent(EngineInstance(instance));
}

void* GetJavaPeer(NPP instance) {
  return Engine().older.getJavaPeer(EngineInstance(instance));
}

NPError GetURLNotify(NPP instance, const char* url, const char* target, void* notifyData) {
  return Engine().older.geturlnotify(EngineInstance(instance), url, target, notifyData);
}

NPError PostURLNotify(NPP instance, const char* url, const char* target, uint32_t len,
                      const char* buf, NPBool file, void* notifyData) {
  return Engine().older.posturlnotify(EngineInstance(instance), url, target, len, buf, file,
                                      notifyData);
}

// The entry when the engine offers one, else none.
template <typename Proc>
Proc IfOffered(const void* offered, Proc entry) {
  // Casting each engine entry to const void* lets one template serve every signature. A forwarder
  // is installed only where the engine's entry it calls exists, so Quorvex finds null exactly
  // where the forwarder would call null.
  return offered != nullptr ? entry : nullptr;
}

}  // namespace

engine::NPNetscapeFuncs CopyEngineTable(const engine::NPNetscapeFuncs& given) {
  engine::NPNetscapeFuncs copy{};
  // Copies only as many bytes as the engine's table announces, capped at this struct's size: a
  // 100-byte table fills the first 100 bytes and leaves the rest zero. The size field is then
  // rewritten to the number of bytes actually copied.
  std::memcpy(&copy, &given, std::min<size_t>(given.older.size, sizeof copy));
  copy.older.size = uint16_t(std::min<size_t>(given.older.size, sizeof copy));
  return copy;
}

NPNetscapeFuncs TableForQuorvex(const engine::NPNetscapeFuncs& engine) {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  // The major version goes in the high byte and the minor in the low byte.
  table.version = NP_VERSION_MAJOR << 8 | NP_VERSION_MINOR;
  // The calls without an instance have the same form in both tables.
  table.requestread = engine.older.requestread;
  table.memalloc = engine.older.memalloc;
  table.memfree = engine.older.memfree;
  table.memflush = engine.older.memflush;
  table.reloadplugins = engine.older.reloadplugins;
  table.getJavaEnv = engine.older.getJavaEnv;
  // Streams are the engine's records: the older record is their head.
  table.geturl = IfOffered(reinterpret_cast<const void*>(engine.older.geturl), &GetURL);
  table.posturl = IfOffered(reinterpret_cast<const void*>(engine.older.posturl), &PostURL);
  table.newstream = IfOffered(reinterpret_cast<const void*>(engine.older.newstream), &NewStream);
  table.write = IfOffered(reinterpret_cast<const void*>(engine.older.write), &Write);
  table.destroystream =
      IfOffered(reinterpret_cast<const void*>(engine.older.destroystream), &DestroyStream);
  table.status = IfOffered(reinterpret_cast<const void*>(engine.older.status), &Status);
  table.uagent = IfOffered(reinterpret_cast<const void*>(engine.older.uagent), &UserAgent);
  table.getJavaPeer =
      IfOffered(reinterpret_cast<const void*>(engine.older.getJavaPeer), &GetJavaPeer);
  table.geturlnotify =
      IfOffered(reinterpret_cast<const void*>(engine.older.geturlnotify), &GetURLNotify);
  table.posturlnotify =
      IfOffered(reinterpret_cast<const void*>(engine.older.posturlnotify), &PostURLNotify);
  return table;
}

}  // namespace frontdoor
