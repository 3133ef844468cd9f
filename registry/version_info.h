// The plug-in description a Win32 module carries in its version resource (VS_VERSIONINFO).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "registry/plugin_record.h"
#include "registry/scan_report.h"

namespace quorvex {

// The fields the resource's string file information sets, valid or not; none when the resource
// is not a version resource with its string file information first. With a verbose report, every
// entry whose key names no description field gives a line "Unknown info: " + key + " - " +
// value. Never reads outside bytes.
std::unique_ptr<PluginRecord> ReadVersionInfoFields(std::span<const uint8_t> bytes,
                                                    ScanReport* verboseReport);

// The record of ReadVersionInfoFields when it is valid; none otherwise.
std::unique_ptr<PluginRecord> ReadVersionInfoDescription(std::span<const uint8_t> bytes,
                                                         ScanReport* verboseReport);

}  // namespace quorvex
