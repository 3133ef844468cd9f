/*
 * The writer collects bytes in a fixed buffer and hands each full buffer to DosWrite. The reader
 * pulls buffer-sized pieces with DosRead and copies them out as asked. On either side the first
 * failure sets failed_, and every later call then does nothing. Flush has to be called to write
 * the last partial buffer and to learn whether everything went through. The reader counts the
 * bytes it has handed out against the file size it was given, which lets ReadText check a stored
 * length before allocating.
 */
#include "registry/registration_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/os2/doscalls.h"

namespace quorvex {

RegistrationWriter::RegistrationWriter(HFILE file)
    : file_(file), buffer_(kRegistrationBufferSize) {}

void RegistrationWriter::WriteBytes(std::span<const uint8_t> bytes) {
  while (!bytes.empty() && !failed_) {
    // Copies as much as still fits; a full buffer is written and emptied, and the loop goes on.
    // Once failed_ is set, the remaining bytes are dropped.
    size_t count = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes = bytes.subspan(count);
    if (used_ == buffer_.size()) WriteBuffer();
  }
}

void RegistrationWriter::WriteUnsigned32(uint32_t value) {
  uint8_t bytes[4];
  // Least significant byte first: 0x12345678 is written as 78 56 34 12.
  for (size_t index = 0; index < sizeof bytes; ++index)
    bytes[index] = uint8_t(value >> (8 * index));
  WriteBytes(bytes);
}

void RegistrationWriter::WriteSigned16(int16_t value) {
  // The cast keeps the two's-complement bits: -2 becomes 0xFFFE and is written as FE FF.
  uint16_t bits = static_cast<uint16_t>(value);
  uint8_t bytes[2] = {uint8_t(bits), uint8_t(bits >> 8)};
  WriteBytes(bytes);
}

void RegistrationWriter::WriteText(const Text& text) {
  if (!text || text->empty()) {
    WriteUnsigned32(0);
    return;
  }
  // A text longer than a 32-bit length can say cannot be stored.
  if (text->size() > UINT32_MAX) {
    failed_ = true;
    return;
  }
  WriteUnsigned32(uint32_t(text->size()));
  WriteBytes(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
}

void RegistrationWriter::WriteBuffer() {
  if (failed_ || used_ == 0) return;
  ULONG written = 0;
  // A short write is the file system running out of room.
  if (DosWrite(file_, buffer_.data(), ULONG(used_), &written) != NO_ERROR || written != used_)
    failed_ = true;
  // The buffer is emptied even after a failure, and its bytes are lost.
  used_ = 0;
}

bool RegistrationWriter::Flush() {
  WriteBuffer();
  return !failed_;
}

RegistrationReader::RegistrationReader(HFILE file, uint64_t fileSize)
    : file_(file), fileSize_(fileSize), buffer_(kRegistrationBufferSize) {}

bool RegistrationReader::Fail() {
  failed_ = true;
  return false;
}

bool RegistrationReader::Fill() {
  ULONG got = 0;
  // A count of 0 is the end of the file, which ReadBytes turns into a failure.
  if (DosRead(file_, buffer_.data(), ULONG(buffer_.size()), &got) != NO_ERROR || got == 0)
    return false;
  position_ = 0;
  length_ = got;
  return true;
}

bool RegistrationReader::ReadBytes(std::span<uint8_t> destination) {
  while (!destination.empty()) {
    if (failed_) return false;
    if (position_ == length_ && !Fill()) return Fail();
    size_t count = std::min(destination.size(), length_ - position_);
    std::memcpy(destination.data(), buffer_.data() + position_, count);
    position_ += count;
    // consumed_ is what Remaining subtracts from the file size.
    consumed_ += count;
    destination = destination.subspan(count);
  }
  return !failed_;
}

bool RegistrationReader::ReadUnsigned32(uint32_t& value) {
  uint8_t bytes[4];
  if (!ReadBytes(bytes)) return false;
  value = *byteio::ReadLittleEndian<uint32_t>(bytes, 0);
  return true;
}

bool RegistrationReader::ReadText(Text& text) {
  uint32_t length = 0;
  if (!ReadUnsigned32(length)) return false;
  // With 5 bytes left, a stored length of 100 fails here without allocating 100 bytes.
  if (length > Remaining()) return Fail();
  std::string bytes(length, '\0');
  if (!ReadBytes(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))) return false;
  // Cut at the first NUL: a stored "ab\0c" of length 4 reads as "ab", and a leading NUL leaves it
  // empty, which reads as absent.
  bytes.resize(std::strlen(bytes.c_str()));
  text = bytes.empty() ? Text() : Text(std::move(bytes));
  return true;
}

}  // namespace quorvex
