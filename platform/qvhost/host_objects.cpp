/*
 * Keeps the host's instances, streams, notify data and NPN_MemAlloc blocks in maps keyed by the
 * loading process's ids. Each instance and stream record is owned through a unique_ptr, so the NPP
 * and NPStream addresses handed to the module stay fixed while the maps change. Lookups by id use
 * the map; lookups by pointer scan every entry. Removing an instance also drops its streams.
 */
#include "platform/qvhost/host_objects.h"

#include <utility>

namespace qvhost {

HostInstance& HostObjects::AddInstance(std::uint32_t id) {
  auto instance = std::make_unique<HostInstance>();
  instance->id = id;
  // ndata holds the record's own address, so code given only the NPP can reach the HostInstance.
  instance->npp.ndata = instance.get();
  HostInstance& added = *instance;
  // A second AddInstance with the same id replaces the earlier record.
  instances_[id] = std::move(instance);
  return added;
}

HostInstance* HostObjects::Instance(std::uint32_t id) {
  auto found = instances_.find(id);
  return found != instances_.end() ? found->second.get() : nullptr;
}

// A linear scan; a null or unknown pointer matches nothing and gives 0.
std::uint32_t HostObjects::InstanceId(NPP npp) const {
  for (const auto& [id, instance] : instances_) {
    if (&instance->npp == npp) return id;
  }
  return 0;
}

void HostObjects::RemoveInstance(std::uint32_t id) {
  for (auto stream = streams_.begin(); stream != streams_.end();) {
    // erase hands back the following iterator, so the loop advances only through it or through
    // std::next, never both.
    stream = stream->second->instanceId == id ? streams_.erase(stream) : std::next(stream);
  }
  instances_.erase(id);
}

HostStream& HostObjects::AddStream(std::uint32_t id, std::uint32_t instanceId, std::string url) {
  auto stream = std::make_unique<HostStream>();
  stream->id = id;
  stream->instanceId = instanceId;
  stream->url = std::move(url);
  // The NPStream's url points into the record's own string, valid while the record lives.
  stream->stream.url = stream->url.c_str();
  stream->stream.ndata = stream.get();
  HostStream& added = *stream;
  streams_[id] = std::move(stream);
  return added;
}

HostStream* HostObjects::Stream(std::uint32_t id) {
  auto found = streams_.find(id);
  return found != streams_.end() ? found->second.get() : nullptr;
}

std::uint32_t HostObjects::StreamId(const NPStream* stream) const {
  for (const auto& [id, hostStream] : streams_) {
    if (&hostStream->stream == stream) return id;
  }
  return 0;
}

void HostObjects::RemoveStream(std::uint32_t id) {
  streams_.erase(id);
}

std::uint32_t HostObjects::NotifyId(void* notifyData) {
  if (notifyData == nullptr) return 0;
  // Counting starts at 1, so 0 stays free for null: the first non-null data gets 1, the next 2.
  std::uint32_t id = nextNotifyId_++;
  notifyData_[id] = notifyData;
  return id;
}

void* HostObjects::NotifyData(std::uint32_t id) const {
  auto found = notifyData_.find(id);
  return found != notifyData_.end() ? found->second : nullptr;
}

void HostObjects::ForgetNotify(std::uint32_t id) {
  notifyData_.erase(id);
}

void HostObjects::AddBlock(void* block, std::uint32_t id) {
  blocks_[block] = id;
}

std::uint32_t HostObjects::TakeBlock(void* block) {
  auto found = blocks_.find(block);
  if (found == blocks_.end()) return 0;
  std::uint32_t id = found->second;
  // Erased here, so a second free of the same address finds 0.
  blocks_.erase(found);
  return id;
}

HostObjects& Objects() {
  static HostObjects objects;
  return objects;
}

}  // namespace qvhost
