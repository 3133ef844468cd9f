// Dravinel's run: rebuilds QUORVEX.REG from the plug-ins that the configuration in the browser's
// plug-in directory names, reporting every step as a line.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "registry/scan_report.h"

namespace quorvex {

// arguments are the command line's arguments after the program name; programPath is the
// program's own full path, whose directory serves when no argument is given.
void RunDravinel(std::span<const std::string> arguments, std::string_view programPath,
                 ScanReport& output);

}  // namespace quorvex
