// The command line shared by the inspection programs: positional file names, then options
// that begin with a slash; the title and help screens; the report file.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lxinspect/entry_list.h"
#include "lxinspect/report_sink.h"
#include "lxinspect/text_output.h"

namespace lxinspect {

struct ReportOptions {
  std::vector<std::string> fileNames;  // each at most 255 characters
  bool screen = true;
  std::string reportFileName;  // empty: no report file
  SortMode sortMode = SortMode::Unsorted;
  bool showHeader = true;
  bool showNeededModules = true;
  bool showModulePath = true;
  bool showExports = false;
  bool scanSubDirectories = false;
};

// The options a program may accept besides /wFile, /n and help.
enum class ReportFlag {
  SortByName,          // /sn
  SortByOrdinal,       // /so
  NoHeader,            // /nh
  NoNeededModules,     // /ni
  NoModulePath,        // /np
  ShowExports,         // /e
  NoExports,           // /ne
  ScanSubDirectories,  // /s
};

enum class HelpRule {
  NoParameterOrHelpAlone,  // help for no parameter, or "/?", "/H" or "/h" alone
  FewerThanTwoParameters,
};

struct ProgramConventions {
  std::string_view name;
  std::string_view notice;
  std::span<const std::string_view> helpLines;
  std::size_t fileNameCount;
  HelpRule helpRule;
  std::span<const ReportFlag> flags;
  bool showExportsByDefault;
};

// The options of this run, or nothing when help was shown and the program is to end. Writes
// the title, the help and the "Unknown parameter " lines to the screen.
std::optional<ReportOptions> ReadCommandLine(std::span<const std::string> parameters,
                                             const ProgramConventions& program, TextOutput& screen);

// The conventions of a Linux program beside the program's own: "--help" or "--version" as the
// only parameter writes the title and the help, or the title alone. True when it did.
bool ShowHelpOrVersion(std::span<const std::string> parameters, const ProgramConventions& program,
                       TextOutput& screen);

// A line on the error output for each file named without a pattern that cannot be read as a
// file, with the reason ("olventra: NAME: No such file or directory"); the program's own
// message for it is unchanged.
void ReportUnusableFiles(std::span<const std::string> parameters, const ProgramConventions& program,
                         TextOutput& errors);

// One run's outputs: the screen unless it is off, and the report file when one was asked for
// and could be created (a report file that cannot be created is silently left out).
class ReportRun {
 public:
  ReportRun(const ReportOptions& options, TextOutput& screen);
  ReportSink& Sink() { return sink_; }
  // Closes the report file. The exit status: 0, or 1 when output was lost, which is then said
  // on the error output.
  int Finish(std::string_view program, TextOutput& errors);

 private:
  std::string reportFileName_;
  TextOutput* screen_;
  std::unique_ptr<ReportFile> reportFile_;
  ReportSink sink_;
};

}  // namespace lxinspect
