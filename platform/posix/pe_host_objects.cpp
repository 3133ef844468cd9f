/*
 * Hands out numeric ids for the browser's instances, streams and memory blocks from one counter
 * shared by all three maps, starting at 1, so no id is issued twice until the counter wraps.
 * Lookups by id go through the maps; the reverse lookups scan every entry and answer 0 for an
 * unknown pointer, which callers treat as none. An instance owns the streams registered under its
 * id.
 */
#include "platform/posix/pe_host_objects.h"

#include <map>

namespace os2host {

std::uint32_t HostedObjects::AddInstance(NPP instance) {
  std::uint32_t id = nextId_++;
  instances_[id] = instance;
  return id;
}

NPP HostedObjects::Instance(std::uint32_t id) const {
  auto found = instances_.find(id);
  return found != instances_.end() ? found->second : nullptr;
}

std::uint32_t HostedObjects::InstanceId(NPP instance) const {
  for (const auto& [id, known] : instances_) {
    if (known == instance) return id;
  }
  return 0;
}

void HostedObjects::RemoveInstance(std::uint32_t id) {
  // Streams registered under this instance are erased first, so no stream entry outlives the
  // instance whose id it carries.
  std::erase_if(streams_, [id](const auto& entry) { return entry.second.instanceId == id; });
  instances_.erase(id);
}

std::uint32_t HostedObjects::AddStream(NPStream* stream, std::uint32_t instanceId) {
  std::uint32_t id = nextId_++;
  streams_[id] = StreamEntry{stream, instanceId};
  return id;
}

NPStream* HostedObjects::Stream(std::uint32_t id) const {
  auto found = streams_.find(id);
  return found != streams_.end() ? found->second.stream : nullptr;
}

std::uint32_t HostedObjects::StreamId(const NPStream* stream) const {
  for (const auto& [id, entry] : streams_) {
    if (entry.stream == stream) return id;
  }
  return 0;
}

void HostedObjects::RemoveStream(std::uint32_t id) {
  streams_.erase(id);
}

std::uint32_t HostedObjects::AddBlock(void* block) {
  std::uint32_t id = nextId_++;
  blocks_[id] = block;
  return id;
}

// The entry is erased as it is returned, so a second take of the same id gives null.
void* HostedObjects::TakeBlock(std::uint32_t id) {
  auto found = blocks_.find(id);
  if (found == blocks_.end()) return nullptr;
  void* block = found->second;
  blocks_.erase(found);
  return block;
}

}  // namespace os2host
