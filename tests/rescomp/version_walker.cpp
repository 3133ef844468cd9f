/*
 * Reads a Win32 VS_VERSIONINFO resource into a tree of Block values, checking it against the
 * format's layout as a reference apart from the reader under test. Walk asks ReadBlock for the
 * root; ReadBlock reads header, key, value and padding, then recurses into each child bounded by
 * its parent's end, and the first broken rule sets an error naming the reason and the block's
 * offset. Walk then checks the bytes after the root, the root key and its fixed info. Fixed,
 * Strings and Block::Text read a tree Walk has accepted.
 */
#include "tests/rescomp/version_walker.h"

#include <algorithm>
#include <optional>

namespace version_walk {
namespace {

// wLength, wValueLength and wType, one word each.
constexpr size_t kHeaderSize = 6;
// The root's wValueLength, in bytes.
constexpr size_t kFixedInfoSize = 52;
constexpr uint16_t kBinary = 0;
constexpr uint16_t kText = 1;

// Rounds up to a 32-bit boundary: 6 gives 8, 8 stays 8.
size_t Aligned(size_t offset) {
  return (offset + 3) & ~size_t(3);
}

// Little-endian and unchecked; each caller checks the range before reading.
uint16_t Word(std::span<const uint8_t> bytes, size_t offset) {
  return uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

// U+00E9 gives C3 A9: 0xC0 | 0xE9 >> 6 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& text, uint32_t code) {
  if (code < 0x80) {
    text += char(code);
  } else if (code < 0x800) {
    text += char(0xC0 | code >> 6);
    text += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += char(0xE0 | code >> 12);
    text += char(0x80 | (code >> 6 & 0x3F));
    text += char(0x80 | (code & 0x3F));
  } else {
    text += char(0xF0 | code >> 18);
    text += char(0x80 | (code >> 12 & 0x3F));
    text += char(0x80 | (code >> 6 & 0x3F));
    text += char(0x80 | (code & 0x3F));
  }
}

// UTF-16LE units (even byte count) to UTF-8; surrogate pairs joined.
std::string Utf8(std::span<const uint8_t> units) {
  std::string text;
  // An odd last byte is dropped.
  for (size_t i = 0; i + 1 < units.size(); i += 2) {
    uint32_t unit = Word(units, i);
    // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600; otherwise the unit is encoded by itself.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < units.size()) {
      uint32_t low = Word(units, i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(text, unit);
  }
  return text;
}

// True for an empty span, so padding of no bytes passes.
bool AllZero(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes)
    if (byte != 0) return false;
  return true;
}

// Reads the block at offset, which must end by end; sets the error and gives none otherwise.
std::optional<Block> ReadBlock(std::span<const uint8_t> bytes, size_t offset, size_t end,
                               std::string& error) {
  // The error names the offset of the block that failed; enclosing calls return without
  // overwriting it, so the innermost reason reaches Walk.
  auto fail = [&](const std::string& reason) -> std::optional<Block> {
    error = reason + " (block at " + std::to_string(offset) + ")";
    return std::nullopt;
  };
  // Offsets count from the start of the resource, so alignment is absolute.
  if (offset % 4 != 0) return fail("block not 32-bit aligned");
  // end is the parent's end, or the buffer size for the root; at least the 6 header bytes must fit
  // before it.
  if (end - offset < kHeaderSize) return fail("header runs past its parent");
  Block block;
  block.length = Word(bytes, offset);
  block.valueLength = Word(bytes, offset + 2);
  block.type = Word(bytes, offset + 4);
  // 8 bytes at least: the header and a key that is only its NUL.
  if (block.length < kHeaderSize + 2) return fail("length shorter than a header and a key");
  if (block.length > end - offset) return fail("length runs past its parent");
  if (block.type != kBinary && block.type != kText) return fail("type neither 0 nor 1");
  size_t blockEnd = offset + block.length;
  size_t keyEnd = offset + kHeaderSize;
  // Steps two bytes at a time to a zero unit, failing if the block ends first; keyEnd is then just
  // past the NUL.
  while (true) {
    if (blockEnd - keyEnd < 2) return fail("key without its NUL");
    keyEnd += 2;
    if (Word(bytes, keyEnd - 2) == 0) break;
  }
  block.key = Utf8(bytes.subspan(offset + kHeaderSize, keyEnd - 2 - offset - kHeaderSize));
  size_t valueStart = Aligned(keyEnd);
  // Text values count UTF-16 units, binary values bytes: a text wValueLength of 4 is 8 bytes.
  size_t valueSize = block.type == kText ? size_t(block.valueLength) * 2 : block.valueLength;
  // With no value, the padding after the key is left to the child loop and children start looking
  // from keyEnd.
  if (valueSize > 0) {
    if (valueStart > blockEnd || valueSize > blockEnd - valueStart)
      return fail("value runs past the block");
    if (!AllZero(bytes.subspan(keyEnd, valueStart - keyEnd))) return fail("padding not zero");
    block.value.assign(bytes.begin() + valueStart, bytes.begin() + valueStart + valueSize);
    // valueSize is at least 2 for text here, so its last unit can be read.
    if (block.type == kText && Word(block.value, valueSize - 2) != 0)
      return fail("text value without its NUL");
  }
  size_t next = valueSize > 0 ? valueStart + valueSize : keyEnd;
  while (next < blockEnd) {
    size_t childStart = Aligned(next);
    // Padding up to the next child, or up to the block's end, must be zero.
    if (!AllZero(bytes.subspan(next, std::min(childStart, blockEnd) - next)))
      return fail("padding not zero");
    // Some compilers count the padding after the last child in the parent's length.
    if (childStart >= blockEnd) break;
    // The child must end by this block's end; on failure error already holds its reason.
    std::optional<Block> child = ReadBlock(bytes, childStart, blockEnd, error);
    if (!child) return std::nullopt;
    // next is the child's unpadded end; the next pass aligns it.
    next = childStart + child->length;
    block.children.push_back(std::move(*child));
  }
  return block;
}

}  // namespace

// Drops the last unit, the NUL that ReadBlock demands of text values, and decodes the rest; fewer
// than two bytes give an empty string.
std::string Block::Text() const {
  if (value.size() < 2) return "";
  return Utf8(std::span<const uint8_t>(value).first(value.size() - 2));
}

std::variant<Block, std::string> Walk(std::span<const uint8_t> bytes) {
  std::string error;
  std::optional<Block> root = ReadBlock(bytes, 0, bytes.size(), error);
  if (!root) return error;
  // Up to three zero bytes may follow the root as padding: with 1000 bytes, wLength 998 passes if
  // both trailing bytes are zero, while 996 fails.
  if (bytes.size() - root->length >= 4 || !AllZero(bytes.subspan(root->length)))
    return "bytes after the root block";
  if (root->key != "VS_VERSION_INFO") return "root key is " + root->key;
  if (root->type != kBinary || root->valueLength != kFixedInfoSize)
    return "root value is no VS_FIXEDFILEINFO";
  if (Fixed(*root, kSignature) != kFixedInfoSignature) return "fixed info signature wrong";
  if (Fixed(*root, kStructureVersion) != 0x00010000) return "fixed info version not 1.0";
  return *root;
}

// Field n sits at byte 4n, read as two little-endian words, low word first; a value too short for
// it gives 0.
uint32_t Fixed(const Block& root, FixedField field) {
  size_t offset = size_t(field) * 4;
  if (root.value.size() < offset + 4) return 0;
  return uint32_t(Word(root.value, offset)) | uint32_t(Word(root.value, offset + 2)) << 16;
}

// Collects every entry of every table of every StringFileInfo child; a key repeated later, also in
// another table, replaces the earlier text.
std::map<std::string, std::string> Strings(const Block& root) {
  std::map<std::string, std::string> strings;
  for (const Block& child : root.children)
    if (child.key == "StringFileInfo")
      for (const Block& table : child.children)
        for (const Block& entry : table.children) strings[entry.key] = entry.Text();
  return strings;
}

}  // namespace version_walk
