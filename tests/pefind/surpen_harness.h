// Runs of Surpen for the tests: in this process with the screen captured, or as the built
// program; and the working directory, drive map and file attributes a run depends on.
#pragma once

#include <string>
#include <vector>

#include "platform/os2/os2def.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_working_directory.h"

namespace pefind_test {

using Lines = std::vector<std::string>;

struct SurpenResult {
  int status = -1;
  std::string screen;
  std::string errors;
};

SurpenResult RunSurpen(const std::vector<std::string>& parameters);

// The built program, run in directory.
SurpenResult RunSurpenProgram(const std::vector<std::string>& parameters,
                              const std::string& directory);

Lines LinesOf(const std::string& text);

// The screen lines after the three title lines.
Lines ReportLines(const SurpenResult& result);

// The report of a run whose screen is on, without the title.
Lines Report(const std::vector<std::string>& parameters);

using testing_support::ScopedWorkingDirectory;

// Sets OS2_DRIVES for the life of the object.
class ScopedDriveMap {
 public:
  explicit ScopedDriveMap(const std::string& map) : drives_("OS2_DRIVES", map) {}

 private:
  testing_support::ScopedEnvironment drives_;
};

// Gives a file or directory the OS/2 attributes (hidden, system, read-only, archived).
void SetAttributes(const std::string& path, ULONG attributes);

}  // namespace pefind_test
