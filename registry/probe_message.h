// What the probe worker sends back for each module, message by message: that it starts on the
// next module, each report line as it is written, then the record found, if any. The caller reads
// these bytes from another process that ran foreign code, so the reader checks everything.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "registry/plugin_record.h"

namespace quorvex {

// The worker starts on the next module: 'B' alone.
std::string EncodeProbeStart();
// A report line: 'L' and the line.
std::string EncodeProbeLine(std::string_view line);
// The record's description texts and its Win32 flag: 'R', the flag (u32), then for each of the
// 13 fields its length (u32, 0xFFFFFFFF for an absent text) and its bytes.
std::string EncodeProbeRecord(const PluginRecord& record);

struct ProbeMessage {
  enum class Kind { kStart, kLine, kRecord, kMalformed } kind = Kind::kMalformed;
  std::string line;
  std::unique_ptr<PluginRecord> record;
};

// The message in bytes; kMalformed for anything that is not exactly one of the three forms.
ProbeMessage DecodeProbeMessage(std::span<const uint8_t> bytes);

}  // namespace quorvex
