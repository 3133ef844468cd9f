// What the loading process keeps for the calls of one hosted module: the ids that stand for the
// browser's instances and streams across the link, and the browser's function table.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "npapi/npapi.h"

namespace os2host {

class HostedObjects {
 public:
  // The browser's table, kept from NP_Initialize for the module's calls back.
  NPNetscapeFuncs browser{};

  // Ids for the browser's instances and streams; 0 is never an id.
  std::uint32_t AddInstance(NPP instance);
  NPP Instance(std::uint32_t id) const;
  std::uint32_t InstanceId(NPP instance) const;
  // Forgets the instance and its streams.
  void RemoveInstance(std::uint32_t id);
  std::uint32_t AddStream(NPStream* stream, std::uint32_t instanceId);
  NPStream* Stream(std::uint32_t id) const;
  std::uint32_t StreamId(const NPStream* stream) const;
  void RemoveStream(std::uint32_t id);

  // The browser's blocks of the module's NPN_MemAlloc, by the ids the host knows them by.
  std::uint32_t AddBlock(void* block);
  // The block, forgotten; null for an id that is none.
  void* TakeBlock(std::uint32_t id);

  // The pieces of an NPN_Write too large for one frame, received so far, and their stream.
  std::vector<std::uint8_t> writePieces;
  std::uint32_t writePiecesStream = 0;

 private:
  struct StreamEntry {
    NPStream* stream;
    std::uint32_t instanceId;
  };

  std::map<std::uint32_t, NPP> instances_;
  std::map<std::uint32_t, StreamEntry> streams_;
  std::map<std::uint32_t, void*> blocks_;
  std::uint32_t nextId_ = 1;
};

}  // namespace os2host
