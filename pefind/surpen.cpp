#include "pefind/surpen.h"

#include <string_view>

#include "lxinspect/command_line.h"
#include "lxinspect/file_search.h"
#include "lxinspect/report_file_guard.h"
#include "pefind/directory_location.h"
#include "pefind/directory_scan.h"
#include "pefind/pe_signature.h"
#include "pefind/search_plan.h"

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

// Whether the search would read the existing report file: its directory is one the plan scans
// and the file pattern takes it there.
bool PlanReads(const SearchPlan& plan, const std::string& reportFileName,
               const std::string& reportIdentity) {
  const std::optional<std::string> reportDirectory =
      DirectoryLocation(reportFileName.substr(0, lxinspect::NamePosition(reportFileName)));
  if (!reportDirectory) return false;
  for (const SearchPlan::Directory& directory : plan.directories) {
    if (directory.location == reportDirectory &&
        lxinspect::SearchFinds(directory.part + plan.filePart, reportIdentity)) {
      return true;
    }
  }
  return false;
}

void SearchPattern(const SearchPlan& plan, lxinspect::ReportSink& sink) {
  FoundFiles found;
  for (const SearchPlan::Directory& directory : plan.directories) {
    ScanDirectory(directory.part + plan.filePart, found, sink);
  }
  if (found.count > 0) sink.Line();
  sink.Line(std::to_string(found.count) + " file(s) found");
}

}  // namespace

int RunSurpen(std::span<const std::string> parameters, lxinspect::TextOutput& screen,
              lxinspect::TextOutput& errors) {
  if (lxinspect::ShowHelpOrVersion(parameters, kSurpen, screen)) {
    screen.Flush();
    return 0;
  }
  const std::optional<lxinspect::ReportOptions> options =
      lxinspect::ReadCommandLine(parameters, kSurpen, screen);
  if (!options) {
    screen.Flush();
    return 0;
  }
  lxinspect::ReportUnusableFiles(parameters, kSurpen, errors);
  const std::string& name = options->fileNames.front();
  const bool pattern = lxinspect::IsPattern(name);
  // With no output at all there is nothing to find out.
  const bool active = options->screen || !options->reportFileName.empty();
  // The directories are known before the report file is made, so that it cannot empty a file
  // the search is going to read.
  const SearchPlan plan =
      active && pattern ? PlanSearch(name, options->scanSubDirectories) : SearchPlan{};
  if (const auto report = lxinspect::ExistingFileIdentity(options->reportFileName)) {
    if (pattern ? PlanReads(plan, options->reportFileName, *report)
                : lxinspect::IsAnyOf(*report, std::span(&name, 1))) {
      screen.Flush();
      return lxinspect::RefuseReportFile("surpen", options->reportFileName, errors);
    }
  }
  lxinspect::ReportRun run(*options, screen);
  lxinspect::ReportSink& sink = run.Sink();
  if (sink.Active()) {
    if (pattern) {
      SearchPattern(plan, sink);
    } else {
      sink.Line(name + (IsPeFile(name) ? " is a PE file." : " is not a PE file!"));
    }
  }
  return run.Finish("surpen", errors);
}

}  // namespace pefind
