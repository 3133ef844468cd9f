// Starting a module's host under Wine, the exchange of calls with it, and its end.
#include "platform/posix/pe_host_state.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/os2/os2ext.h"
#include "platform/posix/pe_host_browser_calls.h"
#include "platform/posix/pe_host_slots.h"
#include "platform/posix/wine_prefix.h"

namespace os2host {
namespace {

// A host that was asked to end and does not is killed after this long.
constexpr std::chrono::seconds kEndLimit{2};

// Why the last host this thread tried to start could not be started.
thread_local std::string t_hostProblem;

// QVHOST.EXE lies beside the platform library.
std::string HostProgramPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&HostProgramPath), &info) == 0 || info.dli_fname == nullptr)
    return "QVHOST.EXE";
  std::string library = info.dli_fname;
  size_t slash = library.rfind('/');
  return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/QVHOST.EXE";
}

// The module as the host opens it, through whatever links lead to it.
std::string Win32PathOf(const std::string& hostPath) {
  char* absolute = realpath(hostPath.c_str(), nullptr);
  std::string path = absolute != nullptr ? absolute : hostPath;
  std::free(absolute);
  return WineDrivePath(path);
}

struct Pipe {
  int read = -1;
  int write = -1;
  bool Open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    read = ends[0];
    write = ends[1];
    return true;
  }
};

}  // namespace

PeHost::PeHost(std::string modulePath) : modulePath_(std::move(modulePath)) {}

namespace {
// The exception a fault frame reports; one without a usable code is still a fault, so that the
// module is never entered again.
ULONG FaultCode(qvwire::Reader& frame) {
  ULONG code = frame.U32();
  return frame.intact() && code != 0 ? code : XCPT_PROCESS_TERMINATE;
}
}  // namespace

PeHost::~PeHost() {
  ReleaseSlot(*this);
  End();
}

Deadline PeHost::NextDeadline() const {
  return std::chrono::steady_clock::now() + HostedModuleTimeLimit();
}

bool PeHost::TimeLeft() {
  if (std::chrono::steady_clock::now() < callDeadline_) return true;
  FailOn(LinkStatus::kTimedOut);
  return false;
}

void PeHost::Fail(ULONG exception, const std::string& reason) {
  if (!reason.empty())
    std::fprintf(stderr, "Win32 host of %s: %s\n", modulePath_.c_str(), reason.c_str());
  fault_ = exception;
  link_.reset();
  process_.Kill();
}

void PeHost::FailOn(LinkStatus status) {
  switch (status) {
    case LinkStatus::kTimedOut:
      return Fail(
          XCPT_PROCESS_TERMINATE,
          "the call did not end within " + std::to_string(HostedModuleTimeLimit().count()) + " ms");
    case LinkStatus::kBroken:
      return Fail(XCPT_PROCESS_TERMINATE, "the host sent a malformed frame");
    default:
      return Fail(XCPT_PROCESS_TERMINATE, "the host ended");
  }
}

bool PeHost::Unavailable(const std::string& reason) {
  std::fprintf(stderr, "Win32 host of %s: %s\n", modulePath_.c_str(), reason.c_str());
  t_hostProblem = reason;
  unavailable_ = XCPT_HOST_UNAVAILABLE;
  link_.reset();
  process_.Kill();
  return false;
}

std::optional<LinkStatus> PeHost::Launch(const WineSetup& wine, std::vector<std::uint8_t>& first) {
  link_.reset();
  process_.Kill();
  Pipe toHost;
  Pipe fromHost;
  if (!toHost.Open() || !fromHost.Open()) {
    for (int end : {toHost.read, toHost.write, fromHost.read, fromHost.write}) {
      if (end >= 0) close(end);
    }
    return std::nullopt;
  }
  std::vector<std::string> command{wine.wine, HostProgramPath(), Win32PathOf(modulePath_)};
  process_ = ChildProcess::Start(command, EnvironmentWith(WineVariables(wine.prefix)), toHost.read,
                                 fromHost.write, false);
  close(toHost.read);
  close(fromHost.write);
  link_.emplace(toHost.write, fromHost.read, process_.endedDescriptor());
  if (!process_.running()) return std::nullopt;
  // Set before Wine has loaded anything of the module's: its allocations beyond it fail.
  if (std::uint64_t limit = HostedModuleMemoryLimit(); limit != 0) process_.LimitDataMemory(limit);
  return link_->Receive(first, NextDeadline());
}

bool PeHost::Start() {
  unavailable_ = 0;
  t_hostProblem.clear();
  WineSetup wine = PrepareWine();
  if (!wine.error.empty()) return Unavailable(wine.error);
  std::vector<std::uint8_t> body;
  std::optional<LinkStatus> status = Launch(wine, body);
  // The host reports whatever the module does from its first frame on, so a host that ends
  // without a word met a Wine that could not run it: mostly a Wine server that was shutting down
  // as the host connected. Once that server is gone a new start works.
  if (status == LinkStatus::kHostEnded) {
    AwaitWineServerEnd(wine);
    status = Launch(wine, body);
    if (status == LinkStatus::kHostEnded)
      return Unavailable("Wine ended the host before it started, twice");
  }
  if (!status) return Unavailable("cannot start the host with " + wine.wine);
  if (*status != LinkStatus::kOk) {
    FailOn(*status);
    return false;
  }
  qvwire::Reader ready(body);
  if (ready.kind() == qvwire::Kind::kFault) {
    Fail(FaultCode(ready), "");
    return false;
  }
  std::uint32_t loadError = ready.U32();
  if (ready.kind() != qvwire::Kind::kReturn || ready.call() != qvwire::Call::kReady ||
      !ready.intact() || loadError != 0) {
    Fail(XCPT_PROCESS_TERMINATE,
         "Wine cannot load the module (Win32 error " + std::to_string(loadError) + ")");
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> PeHost::Call(qvwire::Writer& call) {
  if (!enterable()) return std::nullopt;
  // A host that never started has nothing to shut down: NP_Initialize never reached the module.
  if (!link_ && call.call() == qvwire::Call::kShutdown) {
    unavailable_ = 0;
    return std::nullopt;
  }
  if (!link_ && !Start()) return std::nullopt;
  if (callDepth_ == 0) callDeadline_ = NextDeadline();
  ++callDepth_;
  std::optional<std::vector<std::uint8_t>> answer = Exchange(call);
  --callDepth_;
  return answer;
}

std::optional<std::vector<std::uint8_t>> PeHost::Exchange(qvwire::Writer& call) {
  if (LinkStatus status = link_->Send(call.Bytes(), callDeadline_); status != LinkStatus::kOk) {
    FailOn(status);
    return std::nullopt;
  }
  for (;;) {
    std::vector<std::uint8_t> body;
    if (!TimeLeft()) return std::nullopt;
    if (LinkStatus status = link_->Receive(body, callDeadline_); status != LinkStatus::kOk) {
      FailOn(status);
      return std::nullopt;
    }
    qvwire::Reader frame(body);
    switch (frame.kind()) {
      case qvwire::Kind::kReturn:
        // An answer to another call is a host out of step with us.
        if (frame.call() != call.call()) {
          FailOn(LinkStatus::kBroken);
          return std::nullopt;
        }
        return body;
      case qvwire::Kind::kFault:
        Fail(FaultCode(frame), "");
        return std::nullopt;
      case qvwire::Kind::kCall: {
        qvwire::Writer answer = ServeBrowserCall(objects_, frame);
        // The browser's call may have led to a call into the module that failed.
        if (!enterable() || !TimeLeft()) return std::nullopt;
        if (LinkStatus status = link_->Send(answer.Bytes(), callDeadline_);
            status != LinkStatus::kOk) {
          FailOn(status);
          return std::nullopt;
        }
        break;
      }
      default:
        FailOn(LinkStatus::kBroken);
        return std::nullopt;
    }
  }
}

void PeHost::End() {
  ended_ = true;
  if (link_) link_->CloseToHost();
  process_.WaitOrKill(kEndLimit);
  link_.reset();
}

}  // namespace os2host

std::string Os2QueryHostProblem() {
  return os2host::t_hostProblem;
}
