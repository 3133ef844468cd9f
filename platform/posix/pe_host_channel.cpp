/*
 * Carries length-prefixed frames to and from a host process over two non-blocking pipes, each
 * transfer bounded by a deadline. Send and Fill loop on write and read. When a pipe would block,
 * Wait polls it together with a descriptor that signals the host's end. Received bytes gather in
 * one buffer: Receive fills the length prefix and then the whole body, hands out the body and
 * keeps any bytes of the next frame for the following call.
 */
#include "platform/posix/pe_host_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <utility>

#include "platform/qvhost/wire.h"

namespace os2host {
namespace {

// Rounds up by one millisecond so poll does not wake just short of the deadline: 2.4 ms left
// truncates to 2 and waits 3. A deadline already past gives 0, a poll that only checks.
int MillisecondsUntil(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return 0;
  return left.count() > 0x7fffffff ? 0x7fffffff : static_cast<int>(left.count()) + 1;
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the whole process: it
// is held back for the write and a SIGPIPE the write raised is taken off the thread.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was already pending belongs to someone else and is left in place; only one
    // raised during the hold is taken.
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
  }
  ~SigpipeHeld() {
    if (!wasPending_) {
      timespec none{0, 0};
      sigtimedwait(&pipeOnly_, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipeOnly_;
  sigset_t previous_;
  bool wasPending_ = false;
};

}  // namespace

HostLink::HostLink(int toHost, int fromHost, int hostEnded)
    : toHost_(toHost), fromHost_(fromHost), hostEnded_(hostEnded) {
  // Non-blocking pipes let Send and Fill fall back to poll, and so to the deadline, instead of
  // blocking inside write or read.
  fcntl(toHost_, F_SETFL, fcntl(toHost_, F_GETFL) | O_NONBLOCK);
  fcntl(fromHost_, F_SETFL, fcntl(fromHost_, F_GETFL) | O_NONBLOCK);
}

HostLink::~HostLink() {
  CloseToHost();
  if (fromHost_ >= 0) close(fromHost_);
}

void HostLink::CloseToHost() {
  if (toHost_ >= 0) close(toHost_);
  toHost_ = -1;
}

LinkStatus HostLink::Wait(int descriptor, short events, Deadline deadline) const {
  for (;;) {
    pollfd watched[2] = {{descriptor, events, 0}, {hostEnded_, POLLIN, 0}};
    int ready = poll(watched, hostEnded_ >= 0 ? 2 : 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    // Any poll failure other than an interruption is treated as the host having ended.
    if (ready < 0) return LinkStatus::kHostEnded;
    // Bytes the host wrote before it ended are still taken.
    if (watched[0].revents != 0) return LinkStatus::kOk;
    // Something was ready but not the watched pipe, so it was the host-ended descriptor.
    if (ready > 0) return LinkStatus::kHostEnded;
    if (std::chrono::steady_clock::now() >= deadline) return LinkStatus::kTimedOut;
  }
}

LinkStatus HostLink::Send(const std::vector<std::uint8_t>& frame, Deadline deadline) {
  if (toHost_ < 0) return LinkStatus::kHostEnded;
  SigpipeHeld held;
  size_t sent = 0;
  while (sent < frame.size()) {
    ssize_t written = write(toHost_, frame.data() + sent, frame.size() - sent);
    if (written > 0) {
      sent += static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // EAGAIN means the pipe is full and is waited on; any other error, such as a closed reader,
    // ends the link.
    if (written < 0 && errno != EAGAIN) return LinkStatus::kHostEnded;
    if (LinkStatus status = Wait(toHost_, POLLOUT, deadline); status != LinkStatus::kOk)
      return status;
  }
  return LinkStatus::kOk;
}

LinkStatus HostLink::Fill(std::size_t wanted, Deadline deadline) {
  while (received_.size() < wanted) {
    std::uint8_t chunk[64 * 1024];
    ssize_t count = read(fromHost_, chunk, sizeof chunk);
    if (count > 0) {
      received_.insert(received_.end(), chunk, chunk + count);
      continue;
    }
    // A read of 0 bytes is end of file: the host closed its end.
    if (count == 0) return LinkStatus::kHostEnded;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return LinkStatus::kHostEnded;
    if (LinkStatus status = Wait(fromHost_, POLLIN, deadline); status != LinkStatus::kOk)
      return status;
  }
  return LinkStatus::kOk;
}

LinkStatus HostLink::Receive(std::vector<std::uint8_t>& body, Deadline deadline) {
  if (LinkStatus status = Fill(qvwire::kLengthSize, deadline); status != LinkStatus::kOk)
    return status;
  std::optional<std::uint32_t> length = qvwire::BodyLength(received_);
  // A length prefix that BodyLength refuses leaves the stream unreadable from here on.
  if (!length) return LinkStatus::kBroken;
  if (LinkStatus status = Fill(qvwire::kLengthSize + *length, deadline); status != LinkStatus::kOk)
    return status;
  body.assign(received_.begin() + qvwire::kLengthSize,
              received_.begin() + qvwire::kLengthSize + *length);
  // Only this frame's bytes are erased; bytes already read from the next frame stay for the next
  // call.
  received_.erase(received_.begin(), received_.begin() + qvwire::kLengthSize + *length);
  return LinkStatus::kOk;
}

}  // namespace os2host
