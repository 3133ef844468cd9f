// A module file opened for reading, with the error state the LX reader relies on: a read that
// cannot be satisfied in full delivers zeros, and from then on every read delivers zeros,
// positioning is ignored and the position reads as -1, until the next table starts. Tables that
// run off the end of a file thus end at the first zero length byte, and a header beyond the end
// reads as all zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/bytes/little_endian.h"
#include "platform/os2/os2def.h"

namespace lxinspect {

class ModuleFile {
 public:
  // Read-only, existing regular files only, sharing everything: a module in use can be
  // inspected. A pipe or a device is refused at once, since reading one can wait for ever.
  static std::optional<ModuleFile> Open(const std::string& path);

  ModuleFile(ModuleFile&& other) noexcept;
  ModuleFile& operator=(ModuleFile&& other) noexcept;
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;
  ~ModuleFile();

  // The current position, or -1 in the error state.
  std::int32_t Position() const;
  // Absolute positioning; a position no 32-bit file pointer can reach puts the file into the
  // error state. Ignored in the error state.
  void Seek(std::int64_t position);
  // Leaves the error state and positions to the start of a table: the error state belongs to
  // the table being read, so a table cut off by the end of the file does not empty the tables
  // read after it.
  void StartTable(std::int64_t position);
  // Fills destination from the current position; false (zeros delivered) when it cannot.
  bool Read(std::span<std::uint8_t> destination);
  // Bytes in the file from position on (0 when the size cannot be queried).
  std::uint64_t BytesFrom(std::int64_t position) const;

  // The little-endian value at the current position (0 in the error state).
  template <std::unsigned_integral T>
  T ReadValue() {
    std::uint8_t bytes[sizeof(T)];
    Read(bytes);
    return byteio::ReadLittleEndian<T>(bytes, 0).value_or(0);
  }
  // length bytes as text (zeros in the error state).
  std::string ReadText(std::size_t length);

 private:
  explicit ModuleFile(HFILE handle);
  bool Fill(std::int64_t position, std::size_t minimum);
  void Fail(std::span<std::uint8_t> destination);
  void Close();
  // Hands the window's storage on to the next file opened.
  void KeepWindow();

  HFILE handle_ = NULLHANDLE;
  std::int64_t position_ = 0;
  bool failed_ = false;
  // Reads go through one window of the file, so that a table costs a few system calls in
  // place of two per entry.
  // Made at the first read, not filled in advance.
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t bufferCapacity_ = 0;
  std::int64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
  // The window holds the rest of the file: the file is read as it was then, and a read past its
  // end fails without asking the file again.
  bool bufferReachesEnd_ = false;
  // Where the system's file pointer stands (-1: not known), so that reading on from there needs
  // no positioning.
  std::int64_t filePointer_ = 0;
};

}  // namespace lxinspect
