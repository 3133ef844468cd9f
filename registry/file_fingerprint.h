// What a file held when it was last looked at, so that a change by another program can be told
// whatever the file system's clock says: whether it was there, its size and a digest of its bytes.
#pragma once

#include <cstdint>
#include <string>

namespace quorvex {

struct FileFingerprint {
  bool exists = false;
  bool readable = false;  // its bytes could be read (then size and digest are theirs)
  uint64_t size = 0;
  uint64_t digest = 0;

  bool operator==(const FileFingerprint&) const = default;
};

// Reads the file at path whole, without keeping any other program from it.
FileFingerprint FingerprintOf(const std::string& path);

}  // namespace quorvex
