// The pieces the PE reader shares between its files: where an address of the loaded image lies in
// the file, and how a table reports the damage it found.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/posix/pe_image.h"

namespace os2host::pe {

using Bytes = std::span<const uint8_t>;

// Why a table cannot be read, naming the table.
struct Damage {
  std::string reason;
};

template <typename T>
using Checked = std::variant<T, Damage>;

// A table's place in the loaded image, from the optional header's data directory.
struct DataDirectory {
  uint32_t address = 0;  // relative to the image base
  uint32_t size = 0;
};

struct Section {
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  Bytes raw;  // the section's bytes present in the file, cut at the file's end
};

// Relative virtual addresses resolved through the section table into the file.
class SectionMap {
 public:
  explicit SectionMap(std::vector<Section> sections) : sections_(std::move(sections)) {}

  // The file's bytes from address to the end of its section's data; none when no section holds
  // the address in bytes of the file.
  std::optional<Bytes> From(uint32_t address) const;
  // Exactly count bytes at address, all in one section's data.
  std::optional<Bytes> At(uint32_t address, size_t count) const;
  // The NUL-terminated text at address, which must end inside its section.
  std::optional<std::string> TextAt(uint32_t address) const;

 private:
  std::vector<Section> sections_;
};

Checked<std::vector<PeExport>> ReadExportTable(const SectionMap& sections, DataDirectory directory);

// The bytes of resource (type, id) in its first language, none when absent.
Checked<std::optional<std::vector<uint8_t>>> ReadResource(const SectionMap& sections,
                                                          DataDirectory directory, uint32_t type,
                                                          uint32_t id);

}  // namespace os2host::pe
