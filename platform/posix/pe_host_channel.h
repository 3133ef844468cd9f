// The two pipes to a host process, framed, every wait bounded by a deadline and cut short when
// the host ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace os2host {

enum class LinkStatus {
  kOk,
  kTimedOut,   // the host did not take or give a frame before the deadline
  kHostEnded,  // the host has gone, or its end of the link is closed
  kBroken,     // the host sent a frame no host of ours sends
};

using Deadline = std::chrono::steady_clock::time_point;

class HostLink {
 public:
  // Takes ownership of both pipe ends; hostEnded becomes readable when the host has ended (or is
  // -1, when only the pipes tell).
  HostLink(int toHost, int fromHost, int hostEnded);
  ~HostLink();
  HostLink(const HostLink&) = delete;
  HostLink& operator=(const HostLink&) = delete;

  LinkStatus Send(const std::vector<std::uint8_t>& frame, Deadline deadline);
  // The body of the next frame.
  LinkStatus Receive(std::vector<std::uint8_t>& body, Deadline deadline);

  // Closes the way to the host: a host waiting for a call sees the end and ends.
  void CloseToHost();

 private:
  // Waits until the descriptor is ready for events or the host ends.
  LinkStatus Wait(int descriptor, short events, Deadline deadline) const;
  LinkStatus Fill(std::size_t wanted, Deadline deadline);

  int toHost_;
  int fromHost_;
  int hostEnded_;
  std::vector<std::uint8_t> received_;  // bytes read past the frames taken so far
};

}  // namespace os2host
