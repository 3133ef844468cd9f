// Keeps a report file from replacing a file the run is about to read: /wFile empties its file
// before any module is read, so a report file that is one of the inputs, under any spelling or
// link, would destroy what it was meant to describe.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lxinspect/text_output.h"

namespace lxinspect {

// The identity of an existing file, the same for every name and link of it; nothing when there
// is no such file.
std::optional<std::string> ExistingFileIdentity(const std::string& path);

// Whether any of the files is, by identity, the file identity names.
bool IsAnyOf(const std::string& identity, std::span<const std::string> files);

// Whether a search of pattern for ordinary files (as the programs search) finds the file
// identity names.
bool SearchFinds(const std::string& pattern, const std::string& identity);

// Says on the error output that the report file is one of the inputs and nothing is written;
// returns the exit status of such a run.
int RefuseReportFile(std::string_view program, std::string_view reportFileName, TextOutput& errors);

}  // namespace lxinspect
