// Vemmora: what differs between two OS/2 LX modules in type, flags, needed modules and
// exported names.
#pragma once

#include <span>
#include <string>

#include "lxinspect/command_line.h"
#include "lxinspect/report_sink.h"
#include "lxinspect/text_output.h"

namespace lxinspect {

// The comparison of two files.
void CompareModules(const std::string& firstName, const std::string& secondName,
                    const ReportOptions& options, ReportSink& sink);

// The whole program; returns its exit status.
int RunVemmora(std::span<const std::string> parameters, TextOutput& screen, TextOutput& errors);

}  // namespace lxinspect
