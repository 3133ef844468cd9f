/*
 * Reads a module file through one reused window of bytes. Read serves from the window when it can;
 * otherwise Fill moves the system file pointer only when it is not already there and reads a whole
 * window. Any shortfall zeroes the destination and sets the error state, which Seek and Read then
 * honour until StartTable clears it. The window's storage outlives the file in a per-thread spare
 * that KeepWindow fills on close and Fill draws from, so files read in turn reuse one allocation.
 */
#include "lxinspect/module_file.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/os2/doscalls.h"

namespace lxinspect {
namespace {

// DosSetFilePtr takes a signed 32-bit position: nothing beyond it can be read.
constexpr std::int64_t kLastPosition = std::numeric_limits<LONG>::max();
constexpr std::size_t kWindowSize = 64 * 1024;
// The first window of a file is one page: the headers a module starts with lie there, and a file
// that is only tested for them costs no more.
constexpr std::size_t kFirstWindowSize = 4 * 1024;

// The storage of a closed file's window, kept for the next file: reading many files one after
// another then allocates none.
struct SpareWindow {
  std::unique_ptr<std::uint8_t[]> buffer;
  std::size_t capacity = 0;
};

// One spare per thread, so files on different threads never hand storage to each other.
SpareWindow& Spare() {
  thread_local SpareWindow spare;
  return spare;
}

}  // namespace

std::optional<ModuleFile> ModuleFile::Open(const std::string& path) {
  HFILE handle = NULLHANDLE;
  ULONG action = 0;
  const APIRET rc =
      DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL,
              OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
              OPEN_FLAGS_NOINHERIT | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr);
  if (rc != NO_ERROR) return std::nullopt;
  ModuleFile file(handle);
  ULONG type = 0;
  ULONG attributes = 0;
  // The file already owns the handle here, so returning on a refused handle type closes it through
  // the destructor.
  if (DosQueryHType(handle, &type, &attributes) != NO_ERROR ||
      (type & HANDTYPE_MASK) != HANDTYPE_FILE) {
    return std::nullopt;
  }
  return file;
}

ModuleFile::ModuleFile(HFILE handle) : handle_(handle) {}

ModuleFile::ModuleFile(ModuleFile&& other) noexcept
    : handle_(std::exchange(other.handle_, NULLHANDLE)),
      position_(other.position_),
      failed_(other.failed_),
      buffer_(std::move(other.buffer_)),
      bufferCapacity_(std::exchange(other.bufferCapacity_, 0)),
      bufferStart_(other.bufferStart_),
      bufferLength_(std::exchange(other.bufferLength_, 0)),
      bufferReachesEnd_(std::exchange(other.bufferReachesEnd_, false)),
      filePointer_(other.filePointer_) {}

ModuleFile& ModuleFile::operator=(ModuleFile&& other) noexcept {
  if (this != &other) {
    Close();
    // The old window is offered to the spare before this file takes over the other's.
    KeepWindow();
    handle_ = std::exchange(other.handle_, NULLHANDLE);
    position_ = other.position_;
    failed_ = other.failed_;
    buffer_ = std::move(other.buffer_);
    bufferCapacity_ = std::exchange(other.bufferCapacity_, 0);
    bufferStart_ = other.bufferStart_;
    bufferLength_ = std::exchange(other.bufferLength_, 0);
    bufferReachesEnd_ = std::exchange(other.bufferReachesEnd_, false);
    filePointer_ = other.filePointer_;
  }
  return *this;
}

ModuleFile::~ModuleFile() {
  Close();
  KeepWindow();
}

void ModuleFile::KeepWindow() {
  SpareWindow& spare = Spare();
  // Only a larger buffer replaces the spare; a smaller one is freed with the file.
  if (bufferCapacity_ > spare.capacity) {
    spare.buffer = std::move(buffer_);
    spare.capacity = std::exchange(bufferCapacity_, 0);
  }
}

void ModuleFile::Close() {
  if (handle_ != NULLHANDLE) DosClose(std::exchange(handle_, NULLHANDLE));
}

std::int32_t ModuleFile::Position() const {
  return failed_ ? -1 : static_cast<std::int32_t>(position_);
}

void ModuleFile::Seek(std::int64_t position) {
  if (failed_) return;
  if (position < 0 || position > kLastPosition) {
    failed_ = true;
    return;
  }
  position_ = position;
}

void ModuleFile::StartTable(std::int64_t position) {
  failed_ = false;
  Seek(position);
}

bool ModuleFile::Read(std::span<std::uint8_t> destination) {
  const std::size_t count = destination.size();
  // This check keeps position_ at or below kLastPosition, so the 32-bit cast in Position always
  // fits.
  if (failed_ || static_cast<std::uint64_t>(kLastPosition - position_) < count) {
    Fail(destination);
    return false;
  }
  const bool inWindow = position_ >= bufferStart_ &&
                        static_cast<std::uint64_t>(position_ - bufferStart_) <= bufferLength_ &&
                        bufferLength_ - static_cast<std::size_t>(position_ - bufferStart_) >= count;
  // A window that already holds the end of the file answers a read running past it without a
  // system call: with a 1000-byte window at 0 that reached the end, a 4-byte read at 998 fails
  // here.
  const bool pastEnd = bufferReachesEnd_ && position_ >= bufferStart_ &&
                       static_cast<std::uint64_t>(position_ - bufferStart_) + count > bufferLength_;
  if (!inWindow && (pastEnd || !Fill(position_, count))) {
    Fail(destination);
    return false;
  }
  const std::uint8_t* first = buffer_.get() + (position_ - bufferStart_);
  std::copy(first, first + count, destination.begin());
  position_ += static_cast<std::int64_t>(count);
  return true;
}

std::string ModuleFile::ReadText(std::size_t length) {
  std::string text(length, '\0');
  Read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), length));
  return text;
}

bool ModuleFile::Fill(std::int64_t position, std::size_t minimum) {
  const std::size_t capacity =
      std::max(minimum, bufferCapacity_ == 0 ? kFirstWindowSize : kWindowSize);
  if (bufferCapacity_ < capacity) {
    SpareWindow& spare = Spare();
    // Storage is replaced only when too small; the spare is taken when it is big enough, which
    // leaves the spare empty.
    if (spare.capacity >= capacity) {
      buffer_ = std::move(spare.buffer);
      bufferCapacity_ = std::exchange(spare.capacity, 0);
    } else {
      buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
      bufferCapacity_ = capacity;
    }
  }
  bufferStart_ = position;
  bufferLength_ = 0;
  bufferReachesEnd_ = false;
  ULONG actual = 0;
  // Sequential misses find the file pointer where the last read left it and skip the DosSetFilePtr
  // call.
  if (position != filePointer_ &&
      DosSetFilePtr(handle_, static_cast<LONG>(position), FILE_BEGIN, &actual) != NO_ERROR) {
    filePointer_ = -1;
    return false;
  }
  // Unknown until the read succeeds, so a failed read forces positioning next time.
  filePointer_ = -1;
  ULONG got = 0;
  if (DosRead(handle_, buffer_.get(), static_cast<ULONG>(bufferCapacity_), &got) != NO_ERROR) {
    return false;
  }
  bufferLength_ = std::min<std::size_t>(got, bufferCapacity_);
  filePointer_ = position + static_cast<std::int64_t>(bufferLength_);
  bufferReachesEnd_ = bufferLength_ < bufferCapacity_;
  // A short read marks the window as reaching the end; the fill succeeds only when the window
  // still covers the requested bytes.
  return bufferLength_ >= minimum;
}

void ModuleFile::Fail(std::span<std::uint8_t> destination) {
  std::fill(destination.begin(), destination.end(), std::uint8_t{0});
  failed_ = true;
}

std::uint64_t ModuleFile::BytesFrom(std::int64_t position) const {
  FILESTATUS3 status{};
  if (DosQueryFileInfo(handle_, FIL_STANDARD, &status, sizeof status) != NO_ERROR) return 0;
  const std::int64_t size = status.cbFile;
  // Positions before the start, or at or past the end, have no bytes after them.
  return position >= 0 && position < size ? static_cast<std::uint64_t>(size - position) : 0;
}

}  // namespace lxinspect
