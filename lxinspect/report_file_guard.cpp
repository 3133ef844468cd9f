/*
 * Recognises a report file among the inputs by the identity string Os2FileIdentity gives, not by
 * its name, so two spellings of one file compare equal. An empty identity counts as no file.
 * IsAnyOf checks a list of names and SearchFinds checks what a pattern search returns, comparing
 * each input's identity in turn.
 */
#include "lxinspect/report_file_guard.h"

#include <algorithm>

#include "lxinspect/file_search.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace lxinspect {

std::optional<std::string> ExistingFileIdentity(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string identity = Os2FileIdentity(path);
  if (identity.empty()) return std::nullopt;
  return identity;
}

bool IsAnyOf(const std::string& identity, std::span<const std::string> files) {
  return std::any_of(files.begin(), files.end(), [&identity](const std::string& file) {
    return Os2FileIdentity(file) == identity;
  });
}

bool SearchFinds(const std::string& pattern, const std::string& identity) {
  // ForEachMatch hands over bare names, so each one is joined to the pattern's text before
  // NamePosition before it is looked up.
  const std::string directory = pattern.substr(0, NamePosition(pattern));
  bool found = false;
  ForEachMatch(pattern, FILE_READONLY | FILE_ARCHIVED, [&](std::string_view name) {
    // Once a match is found, later names are still visited but are no longer looked up.
    if (!found) found = Os2FileIdentity(directory + std::string(name)) == identity;
  });
  return found;
}

int RefuseReportFile(std::string_view program, std::string_view reportFileName,
                     TextOutput& errors) {
  errors.Write(program);
  errors.Write(": the report file ");
  errors.Write(reportFileName);
  errors.Write(" is one of the files to be read; it is left as it is and nothing is reported\n");
  errors.Flush();
  return 1;
}

}  // namespace lxinspect
