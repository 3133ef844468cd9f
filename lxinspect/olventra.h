// Olventra: the type, flags, needed modules (with the file the loader would take for each) and
// exported names of an OS/2 LX module, for one file or every file a pattern matches.
#pragma once

#include <span>
#include <string>

#include "lxinspect/command_line.h"
#include "lxinspect/report_sink.h"
#include "lxinspect/text_output.h"

namespace lxinspect {

// The report on one file.
void ReportModule(const std::string& name, const ReportOptions& options, ReportSink& sink);

// The whole program; returns its exit status.
int RunOlventra(std::span<const std::string> parameters, TextOutput& screen, TextOutput& errors);

}  // namespace lxinspect
