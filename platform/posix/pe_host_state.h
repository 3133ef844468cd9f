// The host of one PE module as the loading process keeps it: the Wine process and its link, the
// ids that stand for the browser's instances and streams, and the browser's function table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "npapi/npapi.h"
#include "pe_host_channel.h"
#include "qvhost/wire.h"

namespace os2host {

class PeHost {
 public:
  explicit PeHost(std::string modulePath);
  ~PeHost();
  PeHost(const PeHost&) = delete;
  PeHost& operator=(const PeHost&) = delete;

  const std::string& modulePath() const { return modulePath_; }

  // Sends a call into the module, starting the host first if it is not running, and serves the
  // browser calls the module makes before it answers. The answer's body; nothing when the host
  // failed, which is the module's fault (fault() tells its exception number), or when the module
  // may not be entered any more.
  std::optional<std::vector<std::uint8_t>> Call(qvwire::Writer& call);

  // The exception number of the module's fault; 0 while it has none.
  ULONG fault() const { return fault_; }
  // A module that faulted or whose host was ended is never entered again.
  bool enterable() const { return fault_ == 0 && !ended_; }

  // Ends the host process: it sees its link close and ends; one that does not is killed.
  void End();

  // The browser's table, kept from NP_Initialize for the module's calls back.
  NPNetscapeFuncs browser{};

  // Ids for the browser's instances and streams; 0 is never an id.
  std::uint32_t AddInstance(NPP instance);
  NPP Instance(std::uint32_t id) const;
  std::uint32_t InstanceId(NPP instance) const;
  void RemoveInstance(std::uint32_t id);
  std::uint32_t AddStream(NPStream* stream, std::uint32_t instanceId);
  NPStream* Stream(std::uint32_t id) const;
  std::uint32_t StreamId(const NPStream* stream) const;
  void RemoveStream(std::uint32_t id);

 private:
  struct StreamEntry {
    NPStream* stream;
    std::uint32_t instanceId;
  };

  bool Start();
  // Records the module's fault and ends its host at once.
  void Fail(ULONG exception, const std::string& reason);
  void FailOn(LinkStatus status);
  Deadline NextDeadline() const;

  std::string modulePath_;
  ChildProcess process_;
  std::optional<HostLink> link_;
  ULONG fault_ = 0;
  bool ended_ = false;
  std::map<std::uint32_t, NPP> instances_;
  std::map<std::uint32_t, StreamEntry> streams_;
  std::uint32_t nextId_ = 1;
};

// Serves one call the module made into the browser: the answer to send back.
qvwire::Writer ServeBrowserCall(PeHost& host, qvwire::Reader& call);

// How long a host may take to answer a call, settable by the caller of the platform.
std::chrono::milliseconds HostedModuleTimeLimit();

}  // namespace os2host
