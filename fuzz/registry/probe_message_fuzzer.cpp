// Arbitrary bytes as a message from the probe worker: the reader must stay inside them, and a
// record it accepts must say again exactly what it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "registry/probe_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  quorvex::ProbeMessage message = quorvex::DecodeProbeMessage(bytes);
  std::string again;
  if (message.kind == quorvex::ProbeMessage::Kind::kStart)
    again = quorvex::EncodeProbeStart();
  else if (message.kind == quorvex::ProbeMessage::Kind::kLine)
    again = quorvex::EncodeProbeLine(message.line);
  else if (message.kind == quorvex::ProbeMessage::Kind::kRecord)
    again = quorvex::EncodeProbeRecord(*message.record);
  else
    return 0;
  if (again != std::string(bytes.begin(), bytes.end())) std::abort();
  return 0;
}
