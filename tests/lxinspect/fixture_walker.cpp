/*
 * Computes the expected report for an LX module straight from its bytes, as an independent check
 * on the inspection programs. WalkModule finds the LX header, through the MZ stub's pointer at
 * 0x3C when there is one, and records the flags, import module names and the two name tables.
 * ExpectedReport turns that into report lines, sorting the copied tables with NameLess or by
 * ordinal. FixtureModules reads the fixture manifest and leaves out the malformed ones.
 */
#include "tests/lxinspect/fixture_walker.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/lxinspect/reference_rules.h"

namespace lxtest {
namespace {

using lxinspect::NameEntry;

// Assembles width bytes starting at at, least significant first: bytes 0x34 0x12 with width 2 give
// 0x1234. Bytes past the end count as zero instead of failing.
std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int index = width - 1; index >= 0; --index) {
    const std::size_t position = at + static_cast<std::size_t>(index);
    value = value << 8 | (position < bytes.size() ? bytes[position] : 0u);
  }
  return value;
}

// Each record is a length byte, that many name bytes and a 2-byte ordinal. For 3 'A' 'B' 'C' 05
// 00, the result is {"ABC", 5} and the position advances by 6. A zero length byte ends the table.
std::vector<NameEntry> WalkNames(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::vector<NameEntry> names;
  while (at < bytes.size() && bytes[at] != 0) {
    const std::size_t length = bytes[at];
    if (at + 1 + length + 2 > bytes.size()) break;  // real modules do not need this
    names.push_back({std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + length)),
                     static_cast<std::int32_t>(Little(bytes, at + 1 + length, 2))});
    at += 1 + length + 2;
  }
  return names;
}

// The ordinal is printed as unsigned, so -1 becomes FFFFFFFF.
std::string Hex(std::int32_t ordinal) {
  std::ostringstream text;
  text << std::uppercase << std::hex << static_cast<std::uint32_t>(ordinal);
  return text.str();
}

// names arrives as a copy, so sorting leaves the module untouched. Stable sorting keeps table
// order among equal keys. The closing line counts the entries, which is 0 for an empty table.
void AddTable(std::vector<std::string>& lines, const char* heading, std::vector<NameEntry> names,
              lxinspect::SortMode order) {
  if (order == lxinspect::SortMode::ByName) {
    std::stable_sort(names.begin(), names.end(), [](const NameEntry& a, const NameEntry& b) {
      return NameLess(a.name, b.name);
    });
  } else if (order == lxinspect::SortMode::ByOrdinal) {
    std::stable_sort(names.begin(), names.end(),
                     [](const NameEntry& a, const NameEntry& b) { return a.ordinal < b.ordinal; });
  }
  lines.push_back(heading);
  for (const NameEntry& entry : names) lines.push_back(ExpectedEntryLine(entry));
  lines.push_back(" =" + std::to_string(names.size()) + " function(s) listed");
}

}  // namespace

std::string ExpectedEntryLine(const NameEntry& entry) {
  std::string ordinal = Hex(entry.ordinal);
  // Short hex is right-aligned in four columns: ordinal 5 gives "   5 name". Longer values are not
  // cut.
  if (ordinal.size() < 4) ordinal.insert(0, 4 - ordinal.size(), ' ');
  return ordinal + " " + entry.name;
}

WalkedModule WalkModule(const std::vector<std::uint8_t>& bytes) {
  WalkedModule module;
  std::size_t header = 0;
  // Without an MZ stub, the LX signature is expected at offset 0.
  if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') header = Little(bytes, 0x3C, 4);
  if (header + 2 > bytes.size() || bytes[header] != 'L' || bytes[header + 1] != 'X') return module;
  module.isLx = true;
  // isLx stays set but valid stays false when the header is shorter than 0xC4 bytes.
  if (header + 0xC4 > bytes.size()) return module;
  module.flags = Little(bytes, header + 0x10, 4);
  module.valid = Little(bytes, header + 0x0A, 2) == 1 && (module.flags & 0x2000) == 0;
  if (!module.valid) return module;
  // The import table offset is relative to the header and its entry count is at 0x74. bytes.at
  // throws if a length byte lies past the end.
  if (const std::uint32_t table = Little(bytes, header + 0x70, 4); table != 0) {
    std::size_t at = header + table;
    for (std::uint32_t count = Little(bytes, header + 0x74, 4); count > 0; --count) {
      const std::size_t length = bytes.at(at);
      module.importModules.emplace_back(
          bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
          bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
      at += 1 + length;
    }
  }
  if (const std::uint32_t table = Little(bytes, header + 0x58, 4); table != 0) {
    module.residentNames = WalkNames(bytes, header + table);
  }
  if (const std::uint32_t table = Little(bytes, header + 0x88, 4); table != 0) {
    // Unlike the other two tables, this offset is used as a position from the start of the file.
    module.nonResidentNames = WalkNames(bytes, table);
  }
  return module;
}

std::vector<std::string> ExpectedReport(const std::string& name, const WalkedModule& module,
                                        lxinspect::SortMode order) {
  if (!module.isLx) return {name + " is not an OS/2 LX file!"};
  if (!module.valid) return {name + " is not a valid OS/2 executable!"};
  static const char* const kTypes[] = {"Executable",
                                       "DLL",
                                       "",
                                       "Protected-Memory DLL",
                                       "Physical Device Driver",
                                       "Virtual Device Driver",
                                       "",
                                       ""};
  // Bits 15 to 17 pick the type: flags 0x8000 give index 1, "DLL". Codes without a name print an
  // empty type.
  std::vector<std::string> lines{std::string("Type: ") + kTypes[(module.flags >> 15) & 7]};
  if (module.flags & 0x40000004) {
    lines.push_back("Module requires:");
    if (module.flags & 0x4) lines.push_back(" Per-Process Initialization");
    if (module.flags & 0x40000000) lines.push_back(" Per-Process Termination ");
  }
  if (module.flags & 0x30) {
    lines.push_back("Module has:");
    if (module.flags & 0x10) lines.push_back(" No Internal Fixups ");
    if (module.flags & 0x20) lines.push_back(" No External Fixups");
  }
  lines.push_back("");
  lines.push_back("Needed DLL's:");
  std::vector<std::string> imports = module.importModules;
  if (order == lxinspect::SortMode::ByName)
    std::stable_sort(imports.begin(), imports.end(), NameLess);
  for (const std::string& import : imports) lines.push_back(" " + import);
  lines.push_back("");
  lines.push_back("Exported functions:");
  // A table whose offset is zero is left out entirely. A present but empty table still gets its
  // heading and a count of 0.
  if (module.residentNames) AddTable(lines, "-Resident:", *module.residentNames, order);
  if (module.nonResidentNames) AddTable(lines, "-Non-Resident:", *module.nonResidentNames, order);
  return lines;
}

std::string FixturePath(const std::string& name) {
  return std::string(QUORVEX_FIXTURES_DIR) + "/lx/" + name;
}

// Skips the title row and takes each name up to the first tab. If the manifest cannot be opened,
// the list is simply empty.
std::vector<std::string> FixtureModules() {
  std::ifstream manifest(FixturePath("MANIFEST.tsv"));
  std::vector<std::string> names;
  std::string line;
  std::getline(manifest, line);  // column titles
  while (std::getline(manifest, line)) {
    const std::string name = line.substr(0, line.find('\t'));
    if (!name.empty() && name.rfind("malformed/", 0) != 0) names.push_back(name);
  }
  return names;
}

}  // namespace lxtest
