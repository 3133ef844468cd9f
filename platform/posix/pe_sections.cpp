/*
 * Resolves addresses relative to the image base into the file's bytes through the section list:
 * From finds where the data lies, and At and TextAt narrow that to a fixed length or to
 * NUL-terminated text.
 */
#include "platform/posix/pe_sections.h"

#include <algorithm>

namespace os2host::pe {

std::optional<Bytes> SectionMap::From(uint32_t address) const {
  // Sections are tried in table order and the first whose file data covers the address wins; an
  // address past a section's raw data falls through to later sections.
  for (const Section& section : sections_) {
    if (address < section.virtualAddress) continue;
    size_t offset = address - section.virtualAddress;
    if (offset < section.raw.size()) return section.raw.subspan(offset);
  }
  return std::nullopt;
}

std::optional<Bytes> SectionMap::At(uint32_t address, size_t count) const {
  std::optional<Bytes> rest = From(address);
  if (!rest || rest->size() < count) return std::nullopt;
  return rest->first(count);
}

std::optional<std::string> SectionMap::TextAt(uint32_t address) const {
  std::optional<Bytes> rest = From(address);
  if (!rest) return std::nullopt;
  auto end = std::find(rest->begin(), rest->end(), uint8_t(0));
  if (end == rest->end()) return std::nullopt;
  return std::string(rest->begin(), end);
}

}  // namespace os2host::pe
