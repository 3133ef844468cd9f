// The host's side of its link to the process that loaded the module: frames over the host's
// standard input and output. A broken link ends the host: nobody is left to serve.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qvhost/wire.h"

namespace qvhost {

// Takes standard input and output for the link, and points the standard output that the module
// will see at standard error, so that nothing the module prints can break a frame. A thread of
// the link's own reads the frames and ends the host when the link closes. The calling thread is
// the one that serves the calls.
void OpenChannel();

// Whether this is the thread that serves the calls, the only one whose calls may cross.
bool OnServingThread();

void SendFrame(qvwire::Writer& frame);

// The body of the next frame.
std::vector<std::uint8_t> ReceiveFrame();

// Ends the host at once with this status.
[[noreturn]] void EndHost(std::uint32_t status);

}  // namespace qvhost
