/*
 * Opens the file read-only with full sharing and streams it in 10 KiB chunks into a running digest
 * and byte count. A missing file gives all zeros. A file that exists but cannot be opened or read
 * gives exists without readable, with size and digest zero.
 */
#include "registry/file_fingerprint.h"

#include <array>

#include "platform/os2/handles.h"

namespace quorvex {

FileFingerprint FingerprintOf(const std::string& path) {
  FileFingerprint fingerprint;
  FileHandle file;
  APIRET opened = file.Open(path.c_str(), OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                            OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
  // Only these three codes mean nothing is there; any other failure, such as denied access, still
  // counts as existing.
  if (opened == ERROR_FILE_NOT_FOUND || opened == ERROR_PATH_NOT_FOUND ||
      opened == ERROR_OPEN_FAILED)
    return fingerprint;
  fingerprint.exists = true;
  if (opened != NO_ERROR) return fingerprint;
  // FNV-1a over every byte: a change anywhere changes the digest.
  uint64_t digest = 0xcbf29ce484222325ULL;
  std::array<unsigned char, 10240> buffer{};
  for (;;) {
    ULONG got = 0;
    if (DosRead(file.Get(), buffer.data(), ULONG(buffer.size()), &got) != NO_ERROR)
      return FileFingerprint{true, false, 0, 0};
    // A read of zero bytes marks the end of the file.
    if (got == 0) break;
    for (ULONG index = 0; index < got; ++index)
      digest = (digest ^ buffer[index]) * 0x100000001b3ULL;
    fingerprint.size += got;
  }
  fingerprint.readable = true;
  fingerprint.digest = digest;
  return fingerprint;
}

}  // namespace quorvex
