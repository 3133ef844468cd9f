/*
 * Runs Surpen for the tests, either in this process with StringOutput capture or as the built
 * binary under QUORVEX_BIN_DIR. LinesOf and ReportLines turn the screen into comparable lines, and
 * Report chains the in-process run with ReportLines. SetAttributes changes a path's OS/2
 * attributes through the platform's DosQueryPathInfo and DosSetPathInfo.
 */
#include "tests/pefind/surpen_harness.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "pefind/surpen.h"
#include "platform/os2/doscalls.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace pefind_test {

SurpenResult RunSurpen(const std::vector<std::string>& parameters) {
  lxinspect::StringOutput screen;
  lxinspect::StringOutput errors;
  SurpenResult result;
  // The entry function's status is kept; both outputs are read after it returns.
  result.status = pefind::RunSurpen(parameters, screen, errors);
  result.screen = screen.Text();
  result.errors = errors.Text();
  return result;
}

SurpenResult RunSurpenProgram(const std::vector<std::string>& parameters,
                              const std::string& directory) {
  testing_support::ProgramRun run =
      testing_support::RunProgram(std::string(QUORVEX_BIN_DIR) + "/surpen", parameters, directory);
  SurpenResult result;
  result.status = run.status;
  result.screen = run.screen;
  result.errors = run.errors;
  return result;
}

// A trailing '\n' gives no empty last line: "a\n\nb\n" gives {"a", "", "b"}, and "" gives none.
Lines LinesOf(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

Lines ReportLines(const SurpenResult& result) {
  Lines lines = LinesOf(result.screen);
  // The title must be "Surpen", then any second line, then an empty line; otherwise this throws
  // with the whole screen, so a run without a title fails loudly.
  if (lines.size() < 3 || lines[0] != "Surpen" || !lines[2].empty()) {
    throw std::runtime_error("no title lines in: " + result.screen);
  }
  lines.erase(lines.begin(), lines.begin() + 3);
  return lines;
}

Lines Report(const std::vector<std::string>& parameters) {
  return ReportLines(RunSurpen(parameters));
}

void SetAttributes(const std::string& path, ULONG attributes) {
  FILESTATUS3 status{};
  // The current status is read first so that its other fields are written back unchanged.
  if (DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
    throw std::runtime_error("cannot query " + path);
  }
  // Only the directory bit survives; every other attribute is replaced. For example, 0 clears
  // hidden, system and read-only, and a directory stays a directory.
  status.attrFile = (status.attrFile & FILE_DIRECTORY) | attributes;
  if (DosSetPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status, 0) != NO_ERROR) {
    throw std::runtime_error("cannot set the attributes of " + path);
  }
}

}  // namespace pefind_test
