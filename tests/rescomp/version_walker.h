// An independent reader of Win32 version resources (VS_VERSIONINFO) for the tests: it checks
// the whole layout (headers, keys, padding, lengths, the fixed file information) and gives the
// tree of blocks, or the reason the bytes are not a well-formed version resource.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace version_walk {

// One block: its key, its header words and its value's bytes, and the blocks inside it.
struct Block {
  std::string key;  // UTF-8
  uint16_t length = 0;
  uint16_t valueLength = 0;
  uint16_t type = 0;
  std::vector<uint8_t> value;
  std::vector<Block> children;

  // A text value as UTF-8, without its NUL.
  std::string Text() const;
};

// VS_FIXEDFILEINFO: the thirteen 32-bit fields of the root's value, in order.
enum FixedField {
  kSignature,
  kStructureVersion,
  kFileVersionHigh,
  kFileVersionLow,
  kProductVersionHigh,
  kProductVersionLow,
  kFileFlagsMask,
  kFileFlags,
  kFileOs,
  kFileType,
  kFileSubtype,
  kFileDateHigh,
  kFileDateLow,
};
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;

// The root block of a well-formed resource, or the reason it is not one.
std::variant<Block, std::string> Walk(std::span<const uint8_t> bytes);

uint32_t Fixed(const Block& root, FixedField field);

// The string entries of every table under StringFileInfo, by key.
std::map<std::string, std::string> Strings(const Block& root);

}  // namespace version_walk
