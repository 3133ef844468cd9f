// Finding the plug-in modules the system can host: each candidate is loaded, its three Netscape
// entry points are looked up, its description is read, and it is freed again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "registry/plugin_list.h"
#include "registry/plugin_record.h"
#include "registry/scan_report.h"

namespace quorvex {

// The mask both Dravinel and Quorvex scan a plug-in directory with.
inline constexpr std::string_view kPluginFileMask = "WP*.DLL";

// Probes the module at path and returns its record (ModulePath set, IsWin32 for a Win32
// description) or none, writing a report line for every step. A fault while the module is
// loaded, looked up or freed is reported as "Exception in " + path. verbose passes the
// description reader's own lines through.
std::unique_ptr<PluginRecord> ProbePluginModule(const std::string& path, ScanReport& report,
                                                bool verbose);

// Probes every ordinary file (neither hidden, system nor a directory) matching mask in dir, in a
// probe worker with probeTimeoutSeconds for each (ProbeWorker), and appends the records found to
// list, in the order the file system lists them. False only when dir is empty or cannot be
// searched.
bool ScanPluginDirectory(std::string_view dir, std::string_view mask, PluginList& list,
                         ScanReport& report, bool verbose, uint32_t probeTimeoutSeconds);

}  // namespace quorvex
