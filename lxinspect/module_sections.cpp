/*
 * Builds the report lines and name lists that module reports share: the fixed refusal lines, the
 * type line, flag groups, and EntryLists filled from the name table readers.
 */
#include "lxinspect/module_sections.h"

#include "lxinspect/name_tables.h"

namespace lxinspect {

std::string CannotOpenLine(std::string_view name) {
  return "Can't open " + std::string(name) + "!";
}

std::string NotLxFileLine(std::string_view name) {
  return std::string(name) + " is not an OS/2 LX file!";
}

std::string NotValidExecutableLine(std::string_view name) {
  return std::string(name) + " is not a valid OS/2 executable!";
}

void WriteTypeLine(ReportSink& sink, std::uint32_t flags) {
  sink.Write("Type: ");
  sink.Line(ModuleTypeName(flags).value_or(""));
}

void WriteFlagGroup(ReportSink& sink, std::string_view subject, const FlagGroup& group,
                    std::uint32_t flags) {
  // A group with none of its flags set writes nothing, not even its heading; with flags 0x4 and
  // subject "Module" it writes "Module requires:" and then " Per-Process Initialization".
  if ((flags & (group.flags[0].mask | group.flags[1].mask)) == 0) return;
  sink.Write(subject);
  sink.Line(group.verb);
  for (const FlagWord& flag : group.flags) {
    if ((flags & flag.mask) != 0) sink.Line(flag.word);
  }
}

EntryList ReadImportModuleList(ModuleFile& file, std::int32_t headerOffset, const LxHeader& header,
                               SortMode order) {
  // Needed modules all have ordinal 0: ordered by ordinal they stay in table order.
  EntryList list(order == SortMode::ByName ? SortMode::ByName : SortMode::Unsorted);
  // Entries are inserted in table order, so an Unsorted list keeps that order and a ByName list
  // sorts stably.
  ReadImportModules(file, headerOffset, header,
                    [&list](NameEntry&& entry) { list.Insert(std::move(entry)); });
  return list;
}

EntryList ReadNameTableList(ModuleFile& file, std::int64_t position, SortMode order) {
  EntryList list(order);
  ReadNameTable(file, position, [&list](NameEntry&& entry) { list.Insert(std::move(entry)); });
  return list;
}

}  // namespace lxinspect
