// The plug-in description of a loaded module, in either form it may carry: a Win32 version
// resource as RCDATA 1, or one OS/2 RCDATA resource per description field (ids 1 to 11).
#pragma once

#include <memory>

#include "platform/os2/os2def.h"
#include "registry/plugin_record.h"
#include "registry/scan_report.h"

namespace quorvex {

// Fields 1 to 13 from the version resource's string file information; none when the module has
// no such resource or it lacks a required field. A verbose report gets the "Unknown info: "
// lines and "Exception!" when getting or releasing the resource faults. Sets neither IsWin32 nor
// ModulePath.
std::unique_ptr<PluginRecord> ReadWin32Description(HMODULE module, ScanReport* verboseReport);

// Fields 1 to 11 from RCDATA 1 to 11; none when one of 1 to 4 is missing or empty. Ids 1 and 8
// hold four 16-bit words that become four characters "0" + word.
std::unique_ptr<PluginRecord> ReadOS2Description(HMODULE module);

}  // namespace quorvex
