/*
 * Writes a report on one LX module, or on every file a pattern matches. RunOlventra handles help
 * and the command line and refuses to write the report into a file being inspected. ReportModule
 * then opens each file, locates and checks its header, and writes the header, needed-module and
 * export sections the options ask for. An unusable file ends its report with one line and does not
 * stop the files after it.
 */
#include "lxinspect/olventra.h"

#include <string_view>
#include <variant>

#include "lxinspect/file_search.h"
#include "lxinspect/lx_header.h"
#include "lxinspect/module_file.h"
#include "lxinspect/module_sections.h"
#include "lxinspect/name_tables.h"
#include "lxinspect/report_file_guard.h"
#include "platform/os2/doscalls.h"

namespace lxinspect {
namespace {

constexpr std::string_view kHelp[] = {
    "Syntax: Olventra FileName [Options]",
    "Options:",
    " /e      show exported functions",
    " /wFile  write screen to this file",
    " /sn     sort by name",
    " /so     sort by ordinal number",
    " /n      no screen output",
    " /nh     don't show header",
    " /ni     don't show imported functions",
    " /np     don't show module path",
    " /?,/h   this help screen",
};
constexpr ReportFlag kFlags[] = {ReportFlag::ShowExports,     ReportFlag::SortByName,
                                 ReportFlag::SortByOrdinal,   ReportFlag::NoHeader,
                                 ReportFlag::NoNeededModules, ReportFlag::NoModulePath};
constexpr ProgramConventions kOlventra{
    "Olventra",
    "Quorvex " QUORVEX_VERSION " - OS/2 LX module report",
    kHelp,
    1,
    HelpRule::NoParameterOrHelpAlone,
    kFlags,
    false,
};

void WriteHeaderSection(ReportSink& sink, std::uint32_t flags) {
  WriteTypeLine(sink, flags);
  WriteFlagGroup(sink, "Module", kRequirementFlags, flags);
  WriteFlagGroup(sink, "Module", kFixupFlags, flags);
  sink.Line();
}

void WriteNeededModules(ReportSink& sink, ModuleFile& file, std::int32_t headerOffset,
                        const LxHeader& header, const ReportOptions& options) {
  sink.Line("Needed DLL's:");
  // One cache per report, so a module named several times is loaded and freed only once.
  ModuleResolutions resolutions;
  // Sorting by name needs the whole table first; otherwise lines are written as each name is read,
  // and a sort by ordinal also keeps table order, since every needed module has ordinal 0.
  if (options.sortMode == SortMode::ByName) {
    const EntryList modules = ReadImportModuleList(file, headerOffset, header, options.sortMode);
    for (const NameEntry& module : modules.Entries()) {
      WriteModuleLine(sink, module.name, options.showModulePath, resolutions);
    }
  } else {
    ReadImportModules(file, headerOffset, header, [&](NameEntry&& module) {
      WriteModuleLine(sink, module.name, options.showModulePath, resolutions);
    });
  }
  sink.Line();
}

// One name table under its heading, closed by the count of its entries.
void WriteNameTable(ReportSink& sink, ModuleFile& file, std::string_view heading,
                    std::int64_t position, SortMode order) {
  sink.Line(heading);
  std::size_t count = 0;
  // Unsorted output is written as it is read and takes the count ReadNameTable returns; a sorted
  // list is written once complete and is counted by its size.
  if (order == SortMode::Unsorted) {
    count = ReadNameTable(file, position, [&sink](NameEntry&& entry) {
      WriteEntryLine(sink, entry.ordinal, entry.name);
    });
  } else {
    const EntryList entries = ReadNameTableList(file, position, order);
    for (const NameEntry& entry : entries.Entries()) {
      WriteEntryLine(sink, entry.ordinal, entry.name);
    }
    count = entries.Size();
  }
  // For a table of three names this writes " =3 function(s) listed".
  sink.Line(" =" + std::to_string(count) + " function(s) listed");
}

void WriteExports(ReportSink& sink, ModuleFile& file, std::int32_t headerOffset,
                  const LxHeader& header, SortMode order) {
  sink.Line("Exported functions:");
  // A table offset of 0 means no table, so its heading is left out; each table read starts with
  // StartTable, so a table cut off by the end of the file does not empty the next one.
  if (header.residentNameTable != 0) {
    WriteNameTable(sink, file, "-Resident:", ResidentNameTablePosition(headerOffset, header),
                   order);
  }
  if (header.nonResidentNameTable != 0) {
    WriteNameTable(sink, file, "-Non-Resident:", NonResidentNameTablePosition(header), order);
  }
}

void ReportMatches(const std::string& pattern, const ReportOptions& options, ReportSink& sink) {
  const std::string directory = pattern.substr(0, NamePosition(pattern));
  bool first = true;
  // Ordinary files: not hidden, system files or directories; read-only and archived ones are.
  ForEachMatch(pattern, FILE_READONLY | FILE_ARCHIVED, [&](std::string_view name) {
    const std::string path = directory + std::string(name);
    // A blank line separates the reports on successive files.
    if (!first) sink.Line();
    first = false;
    sink.Line("File=" + path);
    // The module is read only while the sink is active.
    if (sink.Active()) ReportModule(path, options, sink);
  });
}

}  // namespace

void ReportModule(const std::string& name, const ReportOptions& options, ReportSink& sink) {
  std::optional<ModuleFile> file = ModuleFile::Open(name);
  if (!file) {
    sink.Line(CannotOpenLine(name));
    return;
  }
  const std::int32_t headerOffset = LocateLxHeader(*file);
  if (headerOffset < 0) {
    sink.Line(NotLxFileLine(name));
    return;
  }
  // Both refusals, not OS/2 and not loadable, give the same line.
  const auto read = ReadLxHeader(*file, headerOffset);
  const LxHeader* header = std::get_if<LxHeader>(&read);
  if (header == nullptr) {
    sink.Line(NotValidExecutableLine(name));
    return;
  }
  if (options.showHeader) WriteHeaderSection(sink, header->moduleFlags);
  if (options.showNeededModules) {
    WriteNeededModules(sink, *file, headerOffset, *header, options);
  }
  if (options.showExports) WriteExports(sink, *file, headerOffset, *header, options.sortMode);
}

int RunOlventra(std::span<const std::string> parameters, TextOutput& screen, TextOutput& errors) {
  if (ShowHelpOrVersion(parameters, kOlventra, screen)) {
    screen.Flush();
    return 0;
  }
  const std::optional<ReportOptions> options = ReadCommandLine(parameters, kOlventra, screen);
  if (!options) {
    screen.Flush();
    return 0;
  }
  ReportUnusableFiles(parameters, kOlventra, errors);
  const std::string& name = options->fileNames.front();
  // When the report file already exists and is the named file, or is among the pattern's matches,
  // the run is refused before the report run starts.
  if (const std::optional<std::string> report = ExistingFileIdentity(options->reportFileName)) {
    if (IsPattern(name) ? SearchFinds(name, *report) : IsAnyOf(*report, std::span(&name, 1))) {
      screen.Flush();
      return RefuseReportFile("olventra", options->reportFileName, errors);
    }
  }
  ReportRun run(*options, screen);
  ReportSink& sink = run.Sink();
  if (IsPattern(name)) {
    ReportMatches(name, *options, sink);
  } else {
    sink.FileLine("File=" + name);
    if (sink.Active()) ReportModule(name, *options, sink);
  }
  return run.Finish("olventra", errors);
}

}  // namespace lxinspect
