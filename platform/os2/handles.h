// Owning wrappers for platform handles, so that every path releases what it acquired.
#pragma once

#include <utility>

#include "platform/os2/doscalls.h"

// The open_ flag marks ownership instead of a comparison with NULLHANDLE, because handle 0 is a
// real handle (HF_STDIN); a move hands over only the flag, so the source keeps a stale number that
// it never closes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HFILE handle) : handle_(handle), open_(true) {}
  FileHandle(FileHandle&& other) noexcept
      : handle_(other.handle_), open_(std::exchange(other.open_, false)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      open_ = std::exchange(other.open_, false);
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  // Opens with DosOpen; the result says why it failed.
  APIRET Open(PCSZ name, ULONG openFlags, ULONG openMode, PULONG action = nullptr,
              ULONG attributes = FILE_NORMAL) {
    // Closing first lets one object be reopened without leaking; when DosOpen fails, the object is
    // left closed rather than still holding the old handle.
    Close();
    // DosOpen always gets somewhere to store its action, even when the caller passes nullptr.
    ULONG ignored = 0;
    HFILE handle = NULLHANDLE;
    APIRET rc = DosOpen(name, &handle, action != nullptr ? action : &ignored, 0, attributes,
                        openFlags, openMode, nullptr);
    if (rc == NO_ERROR) {
      handle_ = handle;
      open_ = true;
    }
    return rc;
  }

  APIRET Close() {
    if (!open_) return NO_ERROR;
    // The flag is cleared before DosClose, so a close that fails is not tried again by the
    // destructor, which drops the result.
    open_ = false;
    return DosClose(handle_);
  }

  bool IsOpen() const { return open_; }
  HFILE Get() const { return handle_; }

 private:
  HFILE handle_ = NULLHANDLE;
  bool open_ = false;
};

// An empty ModuleHandle is marked by NULLHANDLE; Release gives up ownership without freeing,
// leaving the DosFreeModule to the caller.
class ModuleHandle {
 public:
  ModuleHandle() = default;
  explicit ModuleHandle(HMODULE handle) : handle_(handle) {}
  ModuleHandle(ModuleHandle&& other) noexcept : handle_(std::exchange(other.handle_, NULLHANDLE)) {}
  ModuleHandle& operator=(ModuleHandle&& other) noexcept {
    if (this != &other) {
      Free();
      handle_ = std::exchange(other.handle_, NULLHANDLE);
    }
    return *this;
  }
  ModuleHandle(const ModuleHandle&) = delete;
  ModuleHandle& operator=(const ModuleHandle&) = delete;
  ~ModuleHandle() { Free(); }

  APIRET Free() {
    if (handle_ == NULLHANDLE) return NO_ERROR;
    return DosFreeModule(std::exchange(handle_, NULLHANDLE));
  }

  HMODULE Get() const { return handle_; }
  HMODULE Release() { return std::exchange(handle_, NULLHANDLE); }

 private:
  HMODULE handle_ = NULLHANDLE;
};
