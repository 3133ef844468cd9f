// Buffered reading and writing of the registration file's values: little-endian integers and
// length-prefixed texts. Both sides keep a sticky error state, so a caller may write or read a
// whole record and ask once whether it all went through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/bytes/little_endian.h"
#include "platform/os2/os2def.h"
#include "registry/text_list.h"

namespace quorvex {

// The file is read and written in pieces of this size.
inline constexpr size_t kRegistrationBufferSize = 10240;

class RegistrationWriter {
 public:
  // Writes to an open file; the caller keeps the handle.
  explicit RegistrationWriter(HFILE file);

  void WriteBytes(std::span<const uint8_t> bytes);
  void WriteUnsigned32(uint32_t value);
  void WriteSigned32(int32_t value) { WriteUnsigned32(static_cast<uint32_t>(value)); }
  void WriteSigned16(int16_t value);
  // Length, then the bytes without terminator; an absent or empty text is a length of 0.
  void WriteText(const Text& text);

  // Writes out what is buffered; false when this or any earlier write failed.
  bool Flush();

 private:
  void WriteBuffer();

  HFILE file_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

class RegistrationReader {
 public:
  // Reads an open file of fileSize bytes from its start; the caller keeps the handle.
  RegistrationReader(HFILE file, uint64_t fileSize);

  // Each read fills its destination completely or fails, and after one failure all fail.
  bool ReadBytes(std::span<uint8_t> destination);
  bool ReadUnsigned32(uint32_t& value);
  // A stored text; a stored length of 0 reads as absent. A length beyond the rest of the file
  // fails before anything is allocated. The text ends at a stored NUL, as the system's texts
  // always do; one that is empty then is absent.
  bool ReadText(Text& text);

  // Bytes of the file not read yet.
  uint64_t Remaining() const { return fileSize_ > consumed_ ? fileSize_ - consumed_ : 0; }

 private:
  bool Fill();
  bool Fail();

  HFILE file_;
  uint64_t fileSize_;
  uint64_t consumed_ = 0;
  std::vector<uint8_t> buffer_;
  size_t position_ = 0;
  size_t length_ = 0;
  bool failed_ = false;
};

}  // namespace quorvex
