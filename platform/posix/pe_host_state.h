// The host of one PE module as the loading process keeps it: the Wine process and its link, the
// ids that stand for the browser's instances and streams, and the browser's function table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "npapi/npapi.h"
#include "platform/posix/child_process.h"
#include "platform/posix/pe_host_channel.h"
#include "platform/posix/pe_host_objects.h"
#include "platform/posix/wine_prefix.h"
#include "platform/qvhost/wire.h"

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
  // failed, which is the module's fault, or could not be started, which is not (fault() tells
  // which), or when the module may not be entered any more.
  std::optional<std::vector<std::uint8_t>> Call(qvwire::Writer& call);

  // The exception number the last failed call raises: the module's fault, or
  // XCPT_HOST_UNAVAILABLE when its host could not be started; 0 while there is neither.
  ULONG fault() const { return fault_ != 0 ? fault_ : unavailable_; }
  // A module that faulted or whose host was ended is never entered again.
  bool enterable() const { return fault_ == 0 && !ended_; }

  // Ends the host process: it sees its link close and ends; one that does not is killed.
  void End();

  // The ids and the browser table of the module's calls.
  HostedObjects& objects() { return objects_; }

 private:
  bool Start();
  // Sends the call and serves the module's calls back until its answer comes.
  std::optional<std::vector<std::uint8_t>> Exchange(qvwire::Writer& call);
  // Starts the host process and receives its first frame; nothing when the process cannot start.
  std::optional<LinkStatus> Launch(const WineSetup& wine, std::vector<std::uint8_t>& first);
  // Records the module's fault and ends its host at once.
  void Fail(ULONG exception, const std::string& reason);
  // Records why the host cannot start, which is no fault of the module's; false.
  bool Unavailable(const std::string& reason);
  void FailOn(LinkStatus status);
  Deadline NextDeadline() const;
  // Gives up on the call when its time is over: a host that keeps sending frames never lets a
  // read wait, so the clock is looked at between frames.
  bool TimeLeft();

  std::string modulePath_;
  ChildProcess process_;
  std::optional<HostLink> link_;
  // The deadline of the outermost call in progress: calls nested in it (the module calling back,
  // the browser calling in again) share it, so that the limit bounds the whole call.
  Deadline callDeadline_{};
  int callDepth_ = 0;
  ULONG fault_ = 0;
  ULONG unavailable_ = 0;
  bool ended_ = false;
  HostedObjects objects_;
};

// How long a host may take to answer a call, settable by the caller of the platform.
std::chrono::milliseconds HostedModuleTimeLimit();
// How many bytes of data memory a host may hold; 0 for no limit.
std::uint64_t HostedModuleMemoryLimit();

}  // namespace os2host
