#include "surpen.h"

#include <string_view>

#include "command_line.h"
#include "directory_scan.h"
#include "file_search.h"
#include "pe_signature.h"
#include "subdirectory_walk.h"

namespace pefind {
namespace {

// There is no line for "/?" and "/h", which work all the same.
constexpr std::string_view kHelp[] = {
    "Syntax: Surpen FileName [Options]",  "Options:",
    " /wFile  write screen to this file", " /s      scan sub-dirs",
    " /n      no screen output",
};
constexpr lxinspect::ReportFlag kFlags[] = {lxinspect::ReportFlag::ScanSubDirectories};
constexpr lxinspect::ProgramConventions kSurpen{
    .name = "Surpen",
    .notice = "Quorvex " QUORVEX_VERSION " - Win32 PE file finder",
    .helpLines = kHelp,
    .fileNameCount = 1,
    .helpRule = lxinspect::HelpRule::NoParameterOrHelpAlone,
    .flags = kFlags,
    .showExportsByDefault = false,
};

void SearchPattern(const std::string& pattern, bool subdirectories, lxinspect::ReportSink& sink) {
  FoundCount count = 0;
  if (subdirectories) WalkSubdirectories(pattern, count, sink);
  ScanDirectory(pattern, count, sink);
  if (count > 0) sink.Line();
  sink.Line(std::to_string(count) + " file(s) found");
}

}  // namespace

int RunSurpen(std::span<const std::string> parameters, lxinspect::TextOutput& screen,
              lxinspect::TextOutput& errors) {
  const std::optional<lxinspect::ReportOptions> options =
      lxinspect::ReadCommandLine(parameters, kSurpen, screen);
  if (!options) {
    screen.Flush();
    return 0;
  }
  lxinspect::ReportRun run(*options, screen);
  lxinspect::ReportSink& sink = run.Sink();
  // With no output at all there is nothing to find out.
  if (sink.Active()) {
    const std::string& name = options->fileNames.front();
    if (lxinspect::IsPattern(name)) {
      SearchPattern(name, options->scanSubDirectories, sink);
    } else {
      sink.Line(name + (IsPeFile(name) ? " is a PE file." : " is not a PE file!"));
    }
  }
  return run.Finish("surpen", errors);
}

}  // namespace pefind
