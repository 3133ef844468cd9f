/*
 * Compares two LX modules. RunVemmora deals with help, the command line and the report-file guard.
 * CompareModules then opens both files, finds and reads each LX header, and stops with one line at
 * the first file that fails. The header, needed-module and export sections follow, each only when
 * its option allows. Each section hands both lists to CompareEntryLists, then prints what remains
 * in each list as only in that module, or a single "Same" line when both lists are empty.
 */
#include "lxinspect/vemmora.h"

#include <optional>
#include <string_view>
#include <variant>

#include "lxinspect/lx_header.h"
#include "lxinspect/module_file.h"
#include "lxinspect/module_sections.h"
#include "lxinspect/name_tables.h"
#include "lxinspect/report_file_guard.h"

namespace lxinspect {
namespace {

constexpr std::string_view kHelp[] = {
    "Syntax: Vemmora FileName FileName [Options]",
    "Options:",
    " /wFile  write screen to this file",
    " /sn     sort by name",
    " /so     sort by ordinal number",
    " /n,     no screen output",
    " /nh     don't show header",
    " /ni     don't show imported functions",
    " /np     don't show module path",
    " /ne     don't shiw exported functions",
    " /?,/h   this help screen",
};
constexpr ReportFlag kFlags[] = {ReportFlag::SortByName,   ReportFlag::SortByOrdinal,
                                 ReportFlag::NoHeader,     ReportFlag::NoNeededModules,
                                 ReportFlag::NoModulePath, ReportFlag::NoExports};
// Two file names are expected, and help is shown when fewer than two parameters are given.
constexpr ProgramConventions kVemmora{
    "Vemmora",
    "Quorvex " QUORVEX_VERSION " - OS/2 LX module comparison",
    kHelp,
    2,
    HelpRule::FewerThanTwoParameters,
    kFlags,
    true,
};

// One module of the two being compared.
struct Side {
  // These are references into CompareModules' locals, so a Side is valid only while that call
  // runs.
  const std::string& name;
  ModuleFile& file;
  std::int32_t headerOffset;
  const LxHeader& header;
};

void CompareFlagGroup(ReportSink& sink, const FlagGroup& group, const Side& first,
                      const Side& second) {
  // Only the group's first two flags form the mask; the loop below walks all of them.
  const std::uint32_t mask = group.flags[0].mask | group.flags[1].mask;
  const std::uint32_t firstFlags = first.header.moduleFlags;
  const std::uint32_t secondFlags = second.header.moduleFlags;
  // When either module has none of the group's flags, there is no common heading, and each
  // module's group is written on its own.
  if ((firstFlags & mask) == 0 || (secondFlags & mask) == 0) {
    WriteFlagGroup(sink, first.name, group, firstFlags);
    WriteFlagGroup(sink, second.name, group, secondFlags);
    return;
  }
  sink.Write("Module");
  sink.Line(group.verb);
  for (const FlagWord& flag : group.flags) {
    const bool inFirst = (firstFlags & flag.mask) != 0;
    const bool inSecond = (secondFlags & flag.mask) != 0;
    // A flag set in one module only is labelled with that module's name, as " name:word". A flag
    // set in both gets the bare word, and one set in neither is skipped.
    if (inFirst != inSecond) {
      sink.Write(" ");
      sink.Write(inFirst ? first.name : second.name);
      sink.Write(":");
    }
    if (inFirst || inSecond) sink.Line(flag.word);
  }
}

void CompareHeaders(ReportSink& sink, const Side& first, const Side& second) {
  const std::uint32_t firstFlags = first.header.moduleFlags;
  const std::uint32_t secondFlags = second.header.moduleFlags;
  if ((firstFlags & module_flag::kTypeMask) == (secondFlags & module_flag::kTypeMask)) {
    WriteTypeLine(sink, firstFlags);
  } else {
    // The types differ: an empty "Type: " line comes first, then one line per module, left blank
    // when ModuleTypeName knows no name.
    sink.Line("Type: ");
    for (const Side* side : {&first, &second}) {
      sink.Write(" " + side->name + ":");
      sink.Line(ModuleTypeName(side->header.moduleFlags).value_or(""));
    }
  }
  CompareFlagGroup(sink, kRequirementFlags, first, second);
  CompareFlagGroup(sink, kFixupFlags, first, second);
}

void CompareNeededModules(ReportSink& sink, const Side& first, const Side& second,
                          const ReportOptions& options) {
  EntryList firstModules =
      ReadImportModuleList(first.file, first.headerOffset, first.header, options.sortMode);
  EntryList secondModules =
      ReadImportModuleList(second.file, second.headerOffset, second.header, options.sortMode);
  // Module names match ignoring case, so "ABC" and "abc" count as the same module.
  CompareEntryLists(firstModules, secondModules, MatchRule::NameIgnoringCase);
  if (firstModules.Size() == 0 && secondModules.Size() == 0) {
    sink.Line("Same DLL's");
    return;
  }
  sink.Line("Needed DLL's:");
  // One set of resolutions serves the lines of both modules.
  ModuleResolutions resolutions;
  for (const auto& [side, modules] :
       {std::pair{&first, &firstModules}, std::pair{&second, &secondModules}}) {
    if (modules->Size() == 0) continue;
    sink.Line("-Only " + side->name + ":");
    for (const NameEntry& module : modules->Entries()) {
      WriteModuleLine(sink, module.name, options.showModulePath, resolutions);
    }
  }
}

// The words of one name table's part of the comparison.
struct TableWords {
  std::string_view only;     // "-Only resident in "
  std::string_view listing;  // after " Listing " and the count
  std::string_view same;
};
constexpr TableWords kResidentWords{"-Only resident in ", " function(s)",
                                    "-Same resident functions"};
constexpr TableWords kNonResidentWords{"-Only non-resident in ", " functions",
                                       "-Same non-resident functions"};

void CompareNameTables(ReportSink& sink, const TableWords& words, const Side& first,
                       EntryList& firstEntries, const Side& second, EntryList& secondEntries) {
  // Entries match only on both name and ordinal, so a name exported under different ordinals is
  // listed under both modules.
  CompareEntryLists(firstEntries, secondEntries, MatchRule::NameAndOrdinal);
  if (firstEntries.Size() == 0 && secondEntries.Size() == 0) {
    sink.Line(words.same);
    return;
  }
  for (const auto& [side, entries] :
       {std::pair{&first, &firstEntries}, std::pair{&second, &secondEntries}}) {
    if (entries->Size() == 0) continue;
    sink.Write(words.only);
    sink.Line(side->name + ":");
    // For three entries this reads " Listing 3 function(s)" in the resident part.
    sink.Write(" Listing " + std::to_string(entries->Size()));
    sink.Line(words.listing);
    for (const NameEntry& entry : entries->Entries()) {
      WriteEntryLine(sink, entry.ordinal, entry.name);
    }
  }
}

EntryList ReadResidentNames(const Side& side, SortMode order) {
  // A table offset of zero means the module has no such table, and an empty list in the same order
  // stands for it.
  if (side.header.residentNameTable == 0) return EntryList(order);
  return ReadNameTableList(side.file, ResidentNameTablePosition(side.headerOffset, side.header),
                           order);
}

EntryList ReadNonResidentNames(const Side& side, SortMode order) {
  if (side.header.nonResidentNameTable == 0) return EntryList(order);
  return ReadNameTableList(side.file, NonResidentNameTablePosition(side.header), order);
}

void CompareExports(ReportSink& sink, const Side& first, const Side& second, SortMode order) {
  sink.Line("Exported functions:");
  {
    EntryList firstNames = ReadResidentNames(first, order);
    EntryList secondNames = ReadResidentNames(second, order);
    CompareNameTables(sink, kResidentWords, first, firstNames, second, secondNames);
  }
  EntryList firstNames = ReadNonResidentNames(first, order);
  EntryList secondNames = ReadNonResidentNames(second, order);
  CompareNameTables(sink, kNonResidentWords, first, firstNames, second, secondNames);
}

}  // namespace

void CompareModules(const std::string& firstName, const std::string& secondName,
                    const ReportOptions& options, ReportSink& sink) {
  // The second file is opened only after the first has opened.
  std::optional<ModuleFile> firstFile = ModuleFile::Open(firstName);
  if (!firstFile) {
    sink.Line(CannotOpenLine(firstName));
    return;
  }
  std::optional<ModuleFile> secondFile = ModuleFile::Open(secondName);
  if (!secondFile) {
    sink.Line(CannotOpenLine(secondName));
    return;
  }
  const std::int32_t firstOffset = LocateLxHeader(*firstFile);
  const std::int32_t secondOffset = LocateLxHeader(*secondFile);
  // When both files fail, only the first one is named.
  if (firstOffset < 0 || secondOffset < 0) {
    sink.Line(NotLxFileLine(firstOffset < 0 ? firstName : secondName));
    return;
  }
  const auto firstRead = ReadLxHeader(*firstFile, firstOffset);
  // Any alternative of the result other than LxHeader means the header could not be used.
  const LxHeader* firstHeader = std::get_if<LxHeader>(&firstRead);
  if (firstHeader == nullptr) {
    sink.Line(NotValidExecutableLine(firstName));
    return;
  }
  const auto secondRead = ReadLxHeader(*secondFile, secondOffset);
  const LxHeader* secondHeader = std::get_if<LxHeader>(&secondRead);
  if (secondHeader == nullptr) {
    sink.Line(NotValidExecutableLine(secondName));
    return;
  }
  const Side first{firstName, *firstFile, firstOffset, *firstHeader};
  const Side second{secondName, *secondFile, secondOffset, *secondHeader};
  // Every section except the exports is followed by a blank line.
  if (options.showHeader) {
    CompareHeaders(sink, first, second);
    sink.Line();
  }
  if (options.showNeededModules) {
    CompareNeededModules(sink, first, second, options);
    sink.Line();
  }
  if (options.showExports) CompareExports(sink, first, second, options.sortMode);
}

int RunVemmora(std::span<const std::string> parameters, TextOutput& screen, TextOutput& errors) {
  // Help, version and an unusable command line all end with status 0, after the screen is flushed.
  if (ShowHelpOrVersion(parameters, kVemmora, screen)) {
    screen.Flush();
    return 0;
  }
  const std::optional<ReportOptions> options = ReadCommandLine(parameters, kVemmora, screen);
  if (!options) {
    screen.Flush();
    return 0;
  }
  // Unusable file names are only reported on the error output; the comparison goes on.
  ReportUnusableFiles(parameters, kVemmora, errors);
  const std::string& firstName = options->fileNames[0];
  const std::string& secondName = options->fileNames[1];
  // This is checked before ReportRun is made. When the report file is either input, nothing is
  // compared, and the screen's pending text goes out before the error message.
  if (const std::optional<std::string> report = ExistingFileIdentity(options->reportFileName)) {
    if (IsAnyOf(*report, options->fileNames)) {
      screen.Flush();
      return RefuseReportFile("vemmora", options->reportFileName, errors);
    }
  }
  ReportRun run(*options, screen);
  ReportSink& sink = run.Sink();
  // The heading goes to the report file only; the screen gets no such line.
  sink.FileLine("Compare " + firstName + " with " + secondName);
  // With neither a screen nor a report file, no module is opened at all.
  if (sink.Active()) CompareModules(firstName, secondName, *options, sink);
  // Finish gives the exit status and is passed the lowercase program name.
  return run.Finish("vemmora", errors);
}

}  // namespace lxinspect
