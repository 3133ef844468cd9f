// The host's own objects behind the ids that cross the link: the module sees real NPAPI records,
// the loading process sees only their ids.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "npapi/npapi.h"

namespace qvhost {

struct HostInstance {
  std::uint32_t id = 0;
  NPP_t npp{};
  NPWindow window{};  // stays where it is for the module while the instance lives
};

struct HostStream {
  std::uint32_t id = 0;
  std::uint32_t instanceId = 0;
  std::string url;
  NPStream stream{};
};

class HostObjects {
 public:
  HostInstance& AddInstance(std::uint32_t id);
  HostInstance* Instance(std::uint32_t id);
  // The id of an instance the module hands back; 0 for one that is not ours.
  std::uint32_t InstanceId(NPP npp) const;
  void RemoveInstance(std::uint32_t id);

  HostStream& AddStream(std::uint32_t id, std::uint32_t instanceId, std::string url);
  HostStream* Stream(std::uint32_t id);
  std::uint32_t StreamId(const NPStream* stream) const;
  void RemoveStream(std::uint32_t id);

  // The module's notify data travels as an id of ours; 0 stands for null.
  std::uint32_t NotifyId(void* notifyData);
  void* NotifyData(std::uint32_t id) const;
  void ForgetNotify(std::uint32_t id);

  // A block of the module's NPN_MemAlloc and the id the loading process gave it.
  void AddBlock(void* block, std::uint32_t id);
  // The id of the block, forgotten; 0 for memory that is no such block.
  std::uint32_t TakeBlock(void* block);

 private:
  std::map<std::uint32_t, std::unique_ptr<HostInstance>> instances_;
  std::map<std::uint32_t, std::unique_ptr<HostStream>> streams_;
  std::map<std::uint32_t, void*> notifyData_;
  std::uint32_t nextNotifyId_ = 1;
  std::map<void*, std::uint32_t> blocks_;
};

// The objects of the one module this host serves.
HostObjects& Objects();

}  // namespace qvhost
