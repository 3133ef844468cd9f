/*
 * Encodes the probe worker's three message kinds as a one-byte tag followed by their content, and
 * decodes such bytes back into a ProbeMessage. Numbers are four little-endian bytes. The decoder
 * accepts a record only when the flag is 0 or 1, every length fits, and the bytes end exactly
 * after the last field; anything else leaves kind at kMalformed.
 */
#include "registry/probe_message.h"

#include "platform/bytes/little_endian.h"

namespace quorvex {
namespace {

constexpr char kStart = 'B';
constexpr char kLine = 'L';
constexpr char kRecord = 'R';
constexpr uint32_t kAbsent = 0xFFFFFFFFu;

void AppendUnsigned32(std::string& bytes, uint32_t value) {
  // Lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) bytes += char(uint8_t(value >> shift));
}

}  // namespace

std::string EncodeProbeStart() {
  return std::string(1, kStart);
}

std::string EncodeProbeLine(std::string_view line) {
  std::string bytes(1, kLine);
  bytes += line;
  return bytes;
}

std::string EncodeProbeRecord(const PluginRecord& record) {
  std::string bytes(1, kRecord);
  AppendUnsigned32(bytes, record.IsWin32());
  for (int field = 1; field <= kDescriptionFieldCount; ++field) {
    const Text& text = record.Description(DescriptionField(field));
    // kAbsent keeps an absent text apart from an empty one, which is written with length 0.
    AppendUnsigned32(bytes, text ? uint32_t(text->size()) : kAbsent);
    if (text) bytes += *text;
  }
  return bytes;
}

ProbeMessage DecodeProbeMessage(std::span<const uint8_t> bytes) {
  ProbeMessage message;
  if (bytes.empty()) return message;
  if (bytes[0] == kStart) {
    // 'B' followed by any further byte stays kMalformed.
    if (bytes.size() == 1) message.kind = ProbeMessage::Kind::kStart;
    return message;
  }
  if (bytes[0] == kLine) {
    message.kind = ProbeMessage::Kind::kLine;
    // The line is everything after the tag, with no length prefix; it may be empty.
    message.line.assign(bytes.begin() + 1, bytes.end());
    return message;
  }
  if (bytes[0] != kRecord) return message;
  size_t offset = 1;
  std::optional<uint32_t> isWin32 = byteio::ReadLittleEndian<uint32_t>(bytes, offset);
  // Only 0 and 1 are accepted as the flag.
  if (!isWin32 || *isWin32 > 1) return message;
  offset += sizeof(uint32_t);
  auto record = std::make_unique<PluginRecord>();
  if (*isWin32 != 0) record->SetIsWin32();
  for (int field = 1; field <= kDescriptionFieldCount; ++field) {
    std::optional<uint32_t> length = byteio::ReadLittleEndian<uint32_t>(bytes, offset);
    if (!length) return message;
    offset += sizeof(uint32_t);
    if (*length == kAbsent) continue;
    // Checked by subtraction: offset + length could wrap around.
    if (*length > bytes.size() - offset) return message;
    record->SetDescription(DescriptionField(field),
                           std::string(bytes.begin() + offset, bytes.begin() + offset + *length));
    offset += *length;
  }
  // Bytes left after the last field make the whole message malformed, and the partly built record
  // is dropped.
  if (offset != bytes.size()) return message;
  message.kind = ProbeMessage::Kind::kRecord;
  message.record = std::move(record);
  return message;
}

}  // namespace quorvex
