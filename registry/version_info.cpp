#include "registry/version_info.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes/little_endian.h"

namespace quorvex {
namespace {

// Every block starts with wLength, wValueLength and wType, then its NUL-terminated UTF-16 key.
constexpr size_t kBlockHeaderSize = 6;
// VS_FIXEDFILEINFO, thirteen 32-bit values, taken to follow the root key whatever the root's
// wValueLength says.
constexpr size_t kFixedFileInfoSize = 52;

constexpr std::string_view kRootKey = "VS_VERSION_INFO";
constexpr std::string_view kStringFileInfoKey = "StringFileInfo";
// The sibling of the string file information; an entry with this key ends the entries.
constexpr std::string_view kVarFileInfoKey = "VarFileInfo";

// The string table key of each description field, in field number order.
constexpr std::array<std::string_view, kDescriptionFieldCount> kFieldKeys = {
    "ProductVersion",   "MIMEType",        "FileOpenName", "FileExtents",  "FileDescription",
    "ProductName",      "CompanyName",     "FileVersion",  "InternalName", "LegalCopyright",
    "OriginalFilename", "LegalTrademarks", "Comments"};

// Blocks start on 32-bit boundaries; the writers pad only the 16 bits a UTF-16 text can leave.
size_t Align(size_t offset) {
  return offset % 4 == 2 ? offset + 2 : offset;
}

// The UTF-16 text at offset up to its NUL unit, each unit cut to its low byte, and offset moved
// past the NUL; none when no NUL comes before the end of bytes. The text is NUL-terminated like
// every text of the system, so a unit whose low byte is 0 ends it.
std::optional<std::string> ReadUtf16Text(std::span<const uint8_t> bytes, size_t& offset) {
  std::string text;
  for (size_t at = offset;; at += 2) {
    std::optional<uint16_t> unit = byteio::ReadLittleEndian<uint16_t>(bytes, at);
    if (!unit) return std::nullopt;
    if (*unit == 0) {
      offset = at + 2;
      break;
    }
    text += static_cast<char>(*unit & 0xFF);
  }
  text.resize(std::string_view(text.c_str()).size());
  return text;
}

struct Block {
  size_t end = 0;  // past the block, never past its parent
  std::string key;
  size_t valueOffset = 0;  // the aligned offset after the key, where a value or children start
};

// The block at offset inside a parent ending at parentEnd; none when its length is 0 or its key
// does not end inside it.
std::optional<Block> ReadBlock(std::span<const uint8_t> bytes, size_t offset, size_t parentEnd) {
  std::span<const uint8_t> parent = bytes.first(parentEnd);
  std::optional<uint16_t> length = byteio::ReadLittleEndian<uint16_t>(parent, offset);
  if (!length || *length == 0) return std::nullopt;
  Block block;
  block.end = *length > parentEnd - offset ? parentEnd : offset + *length;
  if (block.end - offset < kBlockHeaderSize) return std::nullopt;
  size_t keyOffset = offset + kBlockHeaderSize;
  std::optional<std::string> key = ReadUtf16Text(bytes.first(block.end), keyOffset);
  if (!key) return std::nullopt;
  block.key = std::move(*key);
  block.valueOffset = Align(keyOffset);
  return block;
}

std::optional<DescriptionField> FieldOfKey(std::string_view key) {
  for (size_t index = 0; index < kFieldKeys.size(); ++index) {
    if (kFieldKeys[index] == key) return static_cast<DescriptionField>(index + 1);
  }
  return std::nullopt;
}

// Reads the entries of one string table into record; false when the walk has to end, at the
// VarFileInfo sibling or at an entry that does not fit.
bool ReadStringTable(std::span<const uint8_t> bytes, const Block& table, PluginRecord& record,
                     ScanReport* verboseReport) {
  for (size_t offset = Align(table.valueOffset); offset < table.end;) {
    std::optional<Block> entry = ReadBlock(bytes, offset, table.end);
    if (!entry || entry->key == kVarFileInfoKey) return false;
    std::string value;
    if (entry->valueOffset < entry->end) {
      size_t valueOffset = entry->valueOffset;
      std::optional<std::string> text = ReadUtf16Text(bytes.first(entry->end), valueOffset);
      if (!text) return false;
      value = std::move(*text);
    }
    if (std::optional<DescriptionField> field = FieldOfKey(entry->key)) {
      record.SetDescription(*field, value.empty() ? Text() : Text(std::move(value)));
    } else if (verboseReport != nullptr) {
      verboseReport->WriteLine("Unknown info: " + entry->key + " - " + value);
    }
    offset = Align(entry->end);
  }
  return true;
}

}  // namespace

std::unique_ptr<PluginRecord> ReadVersionInfoFields(std::span<const uint8_t> bytes,
                                                    ScanReport* verboseReport) {
  std::optional<Block> root = ReadBlock(bytes, 0, bytes.size());
  if (!root || root->key != kRootKey) return nullptr;
  if (root->valueOffset > root->end || root->end - root->valueOffset < kFixedFileInfoSize)
    return nullptr;
  size_t childOffset = Align(root->valueOffset + kFixedFileInfoSize);
  std::optional<Block> stringFileInfo = ReadBlock(bytes, childOffset, root->end);
  if (!stringFileInfo || stringFileInfo->key != kStringFileInfoKey) return nullptr;

  auto record = std::make_unique<PluginRecord>();
  for (size_t offset = Align(stringFileInfo->valueOffset); offset < stringFileInfo->end;) {
    std::optional<Block> table = ReadBlock(bytes, offset, stringFileInfo->end);
    if (!table || !ReadStringTable(bytes, *table, *record, verboseReport)) break;
    offset = Align(table->end);
  }
  return record;
}

std::unique_ptr<PluginRecord> ReadVersionInfoDescription(std::span<const uint8_t> bytes,
                                                         ScanReport* verboseReport) {
  std::unique_ptr<PluginRecord> record = ReadVersionInfoFields(bytes, verboseReport);
  if (!record || !record->IsValid()) return nullptr;
  return record;
}

}  // namespace quorvex
