// An independent reading of real LX files for the tests' expectations: the whole file in
// memory, the header found and the name tables walked by direct indexing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lxinspect/entry_list.h"

namespace lxtest {

struct WalkedModule {
  bool isLx = false;
  bool valid = false;  // OS/2 and loadable
  std::uint32_t flags = 0;
  std::vector<std::string> importModules;
  std::optional<std::vector<lxinspect::NameEntry>> residentNames;     // absent: offset 0
  std::optional<std::vector<lxinspect::NameEntry>> nonResidentNames;  // absent: offset 0
};

WalkedModule WalkModule(const std::vector<std::uint8_t>& bytes);

// The report lines Olventra must write for the walked module with /e /np and the sort mode.
std::vector<std::string> ExpectedReport(const std::string& name, const WalkedModule& module,
                                        lxinspect::SortMode order);

// "  1F Name": an entry line written from the entry.
std::string ExpectedEntryLine(const lxinspect::NameEntry& entry);

// The names of the real LX modules listed in the fixtures' manifest (damaged ones excluded).
std::vector<std::string> FixtureModules();
std::string FixturePath(const std::string& name);

}  // namespace lxtest
