// The LX header of a 32-bit OS/2 module: where it is, whether it is usable, and the module type
// and flags the reports show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "lxinspect/module_file.h"
#include "platform/bytes/lx_module.h"

namespace lxinspect {

// The header, read in one go.
using LxHeaderRecord = std::array<std::uint8_t, module_layout::LxHeader::kSize>;

namespace module_flag {
inline constexpr std::uint32_t kTypeMask = 0x00038000;
inline constexpr std::uint32_t kNotLoadable = 0x00002000;
inline constexpr std::uint32_t kPerProcessInitialization = 0x00000004;
inline constexpr std::uint32_t kPerProcessTermination = 0x40000000;
inline constexpr std::uint32_t kNoInternalFixups = 0x00000010;
inline constexpr std::uint32_t kNoExternalFixups = 0x00000020;
}  // namespace module_flag

struct LxHeader {
  std::uint16_t operatingSystem = 0;
  std::uint32_t moduleFlags = 0;
  std::uint32_t residentNameTable = 0;     // from the LX header; 0: no table
  std::uint32_t importModuleTable = 0;     // from the LX header; 0: no table
  std::uint32_t importModuleCount = 0;     // entries of the import module name table
  std::uint32_t nonResidentNameTable = 0;  // from the start of the file; 0: no table
  // Where the tables after the import module table begin; they bound what it can hold.
  std::uint32_t fixupSectionSize = 0;
  std::uint32_t fixupPageTable = 0;        // from the LX header
  std::uint32_t importProcedureTable = 0;  // from the LX header
  std::uint32_t dataPages = 0;             // from the start of the file
};

enum class HeaderRefusal {
  NotOs2,       // operating system type other than 1 (a header past the end reads as 0)
  NotLoadable,  // the linker marked the module as not loadable
};

// The offset of the LX header: 0 for a bare module, the stub's pointer behind "MZ", or -1 when
// the file is no LX module. The file position is kept.
std::int32_t LocateLxHeader(ModuleFile& file);

// Reads the header at offset and accepts it only for a loadable OS/2 module.
std::variant<LxHeader, HeaderRefusal> ReadLxHeader(ModuleFile& file, std::int32_t offset);

// "Executable", "DLL", ... for the type bits of the module flags; nothing for unknown types.
std::optional<std::string_view> ModuleTypeName(std::uint32_t flags);

// A flag and the words the reports show for it; each word begins with a blank.
struct FlagWord {
  std::uint32_t mask;
  std::string_view word;
};
// Flags shown in one group under a heading: "Module" + verb, or a file name + verb.
struct FlagGroup {
  std::string_view verb;
  std::array<FlagWord, 2> flags;
};
inline constexpr FlagGroup kRequirementFlags{
    " requires:",
    {{{module_flag::kPerProcessInitialization, " Per-Process Initialization"},
      {module_flag::kPerProcessTermination, " Per-Process Termination "}}}};
inline constexpr FlagGroup kFixupFlags{" has:",
                                       {{{module_flag::kNoInternalFixups, " No Internal Fixups "},
                                         {module_flag::kNoExternalFixups, " No External Fixups"}}}};

}  // namespace lxinspect
