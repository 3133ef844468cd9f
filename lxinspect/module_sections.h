// Pieces of the module reports that Olventra and Vemmora write alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lxinspect/entry_list.h"
#include "lxinspect/lx_header.h"
#include "lxinspect/module_file.h"
#include "lxinspect/report_sink.h"

namespace lxinspect {

// The lines that end a report on a file that cannot be used.
std::string CannotOpenLine(std::string_view name);
std::string NotLxFileLine(std::string_view name);
std::string NotValidExecutableLine(std::string_view name);

// "Type: " and the type word as one line (a type without a word leaves "Type: " alone).
void WriteTypeLine(ReportSink& sink, std::uint32_t flags);

// When any flag of the group is set: subject + the group's verb ("Module requires:"), then the
// word of every flag set, one per line.
void WriteFlagGroup(ReportSink& sink, std::string_view subject, const FlagGroup& group,
                    std::uint32_t flags);

// The needed modules of a module, in name order or in table order.
EntryList ReadImportModuleList(ModuleFile& file, std::int32_t headerOffset, const LxHeader& header,
                               SortMode order);

// The entries of the name table at position, in the given order.
EntryList ReadNameTableList(ModuleFile& file, std::int64_t position, SortMode order);

}  // namespace lxinspect
