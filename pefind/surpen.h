// Surpen: tells whether one file is a Win32 PE file, or lists the PE files a pattern matches,
// optionally through every sub-directory, and counts them.
#pragma once

#include <span>
#include <string>

#include "lxinspect/text_output.h"

namespace pefind {

// The whole program; returns its exit status.
int RunSurpen(std::span<const std::string> parameters, lxinspect::TextOutput& screen,
              lxinspect::TextOutput& errors);

}  // namespace pefind
