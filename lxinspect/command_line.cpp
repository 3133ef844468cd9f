/*
 * ReadCommandLine turns a program's parameters into ReportOptions. The first fileNameCount
 * parameters are file names, cut to 255 characters. Each later parameter is help, one of the
 * program's own flags, a /w report file, or an unknown parameter written to the screen. The title
 * is written unless "/n" follows the first parameter. ShowHelpOrVersion handles the Linux-style
 * "--help" and "--version", and ReportUnusableFiles writes one error line for each named file that
 * has a path problem. ReportRun holds one run's screen (null when off) and report file, and Finish
 * flushes both and returns 0 or 1.
 */
#include "lxinspect/command_line.h"

#include <algorithm>

#include "platform/os2/path_problem.h"

namespace lxinspect {
namespace {

// Longer names are cut to this length rather than refused.
constexpr std::size_t kMaxFileName = 255;

struct FlagSpelling {
  ReportFlag flag;
  std::string_view text;  // accepted in every letter case, and only so
};
// A spelling counts only if the program lists its flag. A program without ScanSubDirectories
// therefore treats "/s" as an unknown parameter.
constexpr FlagSpelling kFlagSpellings[] = {
    {ReportFlag::SortByName, "/sn"},   {ReportFlag::SortByOrdinal, "/so"},
    {ReportFlag::NoHeader, "/nh"},     {ReportFlag::NoNeededModules, "/ni"},
    {ReportFlag::NoModulePath, "/np"}, {ReportFlag::ShowExports, "/e"},
    {ReportFlag::NoExports, "/ne"},    {ReportFlag::ScanSubDirectories, "/s"},
};

// The two-range std::equal is false when the lengths differ, so "/snx" does not match "/sn". Only
// ASCII A to Z is folded.
bool SameIgnoringCase(std::string_view parameter, std::string_view spelling) {
  return std::equal(parameter.begin(), parameter.end(), spelling.begin(), spelling.end(),
                    [](char a, char b) {
                      const auto lower = [](char c) {
                        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
                      };
                      return lower(a) == lower(b);
                    });
}

bool IsScreenOff(std::string_view parameter) {
  return parameter == "/n" || parameter == "/N";
}

bool IsHelp(std::string_view parameter) {
  return parameter == "/?" || parameter == "/H" || parameter == "/h";
}

// The file name is whatever follows the two letters and may be empty, which means no report file.
// No flag spelling starts with /w, so checking flags first cannot hide a report file.
bool IsReportFile(std::string_view parameter) {
  return parameter.size() >= 2 && parameter[0] == '/' &&
         (parameter[1] == 'w' || parameter[1] == 'W');
}

// Later flags override earlier ones: "/sn /so" ends ByOrdinal, and "/e /ne" ends with no exports.
void Apply(ReportFlag flag, ReportOptions& options) {
  switch (flag) {
    case ReportFlag::SortByName:
      options.sortMode = SortMode::ByName;
      break;
    case ReportFlag::SortByOrdinal:
      options.sortMode = SortMode::ByOrdinal;
      break;
    case ReportFlag::NoHeader:
      options.showHeader = false;
      break;
    case ReportFlag::NoNeededModules:
      options.showNeededModules = false;
      break;
    case ReportFlag::NoModulePath:
      options.showModulePath = false;
      break;
    case ReportFlag::ShowExports:
      options.showExports = true;
      break;
    case ReportFlag::NoExports:
      options.showExports = false;
      break;
    case ReportFlag::ScanSubDirectories:
      options.scanSubDirectories = true;
      break;
  }
}

// Applies the program's flag that the parameter spells, if any.
bool ApplyFlag(std::string_view parameter, const ProgramConventions& program,
               ReportOptions& options) {
  // The table is scanned in order, and the first spelling that the program accepts and the
  // parameter matches is applied.
  for (const FlagSpelling& spelling : kFlagSpellings) {
    if (std::find(program.flags.begin(), program.flags.end(), spelling.flag) ==
            program.flags.end() ||
        !SameIgnoringCase(parameter, spelling.text)) {
      continue;
    }
    Apply(spelling.flag, options);
    return true;
  }
  return false;
}

void WriteLine(TextOutput& output, std::string_view text) {
  output.Write(text);
  output.Write("\n");
}

void ShowHelp(const ProgramConventions& program, TextOutput& screen) {
  for (std::string_view line : program.helpLines) WriteLine(screen, line);
}

// Under FewerThanTwoParameters a lone file name already shows help. Otherwise help comes only for
// no parameters or a single help parameter; a help parameter among others is caught by the later
// loop.
bool WantsHelpOnly(std::span<const std::string> parameters, HelpRule rule) {
  if (rule == HelpRule::FewerThanTwoParameters) return parameters.size() < 2;
  return parameters.empty() || (parameters.size() == 1 && IsHelp(parameters[0]));
}

}  // namespace

std::optional<ReportOptions> ReadCommandLine(std::span<const std::string> parameters,
                                             const ProgramConventions& program,
                                             TextOutput& screen) {
  ReportOptions options;
  // This is the program's default, which /e or /ne may still change.
  options.showExports = program.showExportsByDefault;
  // The first parameter is always a file name, so "/n" there is not an option.
  if (parameters.size() > 1) {
    // With only one parameter the screen stays on. For example, ["/n"] keeps the title, because
    // index 0 is a file name.
    options.screen = std::none_of(parameters.begin() + 1, parameters.end(),
                                  [](const std::string& p) { return IsScreenOff(p); });
  }
  // The title comes before any help, so help screens carry it too.
  if (options.screen) {
    WriteLine(screen, program.name);
    WriteLine(screen, program.notice);
    WriteLine(screen, "");
  }
  if (WantsHelpOnly(parameters, program.helpRule)) {
    ShowHelp(program, screen);
    return std::nullopt;
  }
  // Positional slots are never read as options: with ["/?", "/s"] and fileNameCount 1, "/?"
  // becomes a file name. Fewer parameters than fileNameCount simply give fewer names.
  const std::size_t positional = std::min(program.fileNameCount, parameters.size());
  for (std::size_t index = 0; index < positional; ++index) {
    options.fileNames.push_back(parameters[index].substr(0, kMaxFileName));
  }
  // Help ends the run at once, even after earlier unknown parameters were written. "/n" itself
  // lands in the unknown branch, where it stays silent only because it turned the screen off.
  for (std::size_t index = positional; index < parameters.size(); ++index) {
    const std::string& parameter = parameters[index];
    if (IsHelp(parameter)) {
      ShowHelp(program, screen);
      return std::nullopt;
    }
    if (ApplyFlag(parameter, program, options)) continue;
    if (IsReportFile(parameter)) {
      // When several /w parameters appear, the last one wins.
      options.reportFileName = parameter.substr(2);
    } else if (options.screen) {
      screen.Write("Unknown parameter ");
      WriteLine(screen, parameter);
    }
  }
  return options;
}

bool ShowHelpOrVersion(std::span<const std::string> parameters, const ProgramConventions& program,
                       TextOutput& screen) {
  // Only a single parameter counts; "--help" next to others goes through ReadCommandLine as an
  // unknown parameter.
  if (parameters.size() != 1 || (parameters[0] != "--help" && parameters[0] != "--version"))
    return false;
  WriteLine(screen, program.name);
  WriteLine(screen, program.notice);
  if (parameters[0] == "--help") {
    WriteLine(screen, "");
    ShowHelp(program, screen);
  }
  return true;
}

void ReportUnusableFiles(std::span<const std::string> parameters, const ProgramConventions& program,
                         TextOutput& errors) {
  const std::size_t named = std::min(program.fileNameCount, parameters.size());
  for (const std::string& name : parameters.first(named)) {
    // Patterns are skipped because they do not name one file.
    if (name.find_first_of("*?") != std::string::npos) continue;
    const std::string problem = Os2PathProblem(name, Os2PathUse::File);
    if (problem.empty()) continue;
    std::string command(program.name);
    // The ASCII-lowercased program name is the prefix of each error line.
    for (char& letter : command)
      letter = letter >= 'A' && letter <= 'Z' ? char(letter + 32) : letter;
    errors.Write(command);
    errors.Write(": ");
    errors.Write(name);
    errors.Write(": ");
    WriteLine(errors, problem);
  }
}

// The members are built in declaration order: reportFileName_ first because Create reads it, and
// sink_ last from the screen pointer and whatever Create returned.
ReportRun::ReportRun(const ReportOptions& options, TextOutput& screen)
    : reportFileName_(options.reportFileName),
      screen_(options.screen ? &screen : nullptr),
      reportFile_(reportFileName_.empty() ? nullptr : ReportFile::Create(reportFileName_)),
      sink_(screen_, reportFile_.get()) {}

// Both outputs are checked, so both failures are written when both occur, and the status is 1 if
// either failed.
int ReportRun::Finish(std::string_view program, TextOutput& errors) {
  int status = 0;
  if (reportFile_ != nullptr) {
    reportFile_->Flush();
    if (reportFile_->Failed()) {
      errors.Write(program);
      errors.Write(": the report file ");
      errors.Write(reportFileName_);
      WriteLine(errors, " could not be written in full");
      status = 1;
    }
    reportFile_.reset();
  }
  if (screen_ != nullptr) {
    screen_->Flush();
    if (screen_->Failed()) {
      errors.Write(program);
      WriteLine(errors, ": the screen output could not be written in full");
      status = 1;
    }
  }
  return status;
}

}  // namespace lxinspect
