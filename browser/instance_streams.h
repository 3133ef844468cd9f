// The streams open between the browser and one instance, in both directions. A plug-in's call
// that names a stream is checked against them, so that a stream of the other direction, or one
// that has ended, is refused instead of followed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "npapi/npapi.h"

namespace minibrowser {

// A stream the browser delivers to the plug-in; the plug-in may cancel it (NPN_DestroyStream),
// and the delivery ends it with the reason given.
struct IncomingStream {
  NPStream stream{};
  std::optional<NPReason> cancelled;
};

// A stream the plug-in writes to the browser (NPN_NewStream).
struct OutgoingStream {
  NPStream stream{};
  std::string type;
  std::string target;
  size_t bytes = 0;
};

class InstanceStreams {
 public:
  // The incoming stream that stream is, or null.
  IncomingStream* Incoming(const NPStream* stream) const {
    auto found = std::find_if(incoming_.begin(), incoming_.end(),
                              [stream](IncomingStream* open) { return &open->stream == stream; });
    return found != incoming_.end() ? *found : nullptr;
  }
  // The outgoing stream that stream is, or null.
  OutgoingStream* Outgoing(const NPStream* stream) const {
    auto found = std::find_if(outgoing_.begin(), outgoing_.end(),
                              [stream](const auto& open) { return &open->stream == stream; });
    return found != outgoing_.end() ? found->get() : nullptr;
  }

  // Known from NPP_NewStream until the delivery has called NPP_DestroyStream.
  void Open(IncomingStream& stream) { incoming_.push_back(&stream); }
  void Close(IncomingStream& stream) { std::erase(incoming_, &stream); }

  OutgoingStream& OpenOutgoing() { return *outgoing_.emplace_back(new OutgoingStream); }
  void Close(OutgoingStream& stream) {
    std::erase_if(outgoing_, [&stream](const auto& open) { return open.get() == &stream; });
  }

 private:
  std::vector<IncomingStream*> incoming_;
  std::vector<std::unique_ptr<OutgoingStream>> outgoing_;
};

}  // namespace minibrowser
