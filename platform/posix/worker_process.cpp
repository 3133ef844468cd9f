// Worker processes: a fork of the caller that reads requests from a pipe. Its answer goes into
// memory shared with the caller, frame by frame (a 32-bit length and the bytes), and one byte on
// a second pipe tells of the end of the answer. The worker never waits for the caller within a
// request, nor wakes it for each message: the caller looks for new messages every
// kProgressInterval, and still finds every message a worker wrote before it died.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/bytes/little_endian.h"
#include "platform/os2/os2ext.h"
#include "platform/posix/file_handles.h"

namespace {

// What one answer may hold; pages that are not written cost nothing.
constexpr size_t kAnswerCapacity = size_t(16) << 20;
// A request longer than this is no request of a routine of ours.
constexpr uint32_t kLargestRequest = 16u << 20;

// The memory both sides see. The worker publishes a frame by moving used past it.
struct SharedAnswer {
  std::atomic<uint64_t> used;
  std::atomic<bool> overflowed;
  unsigned char bytes[kAnswerCapacity];
};

int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool WriteAll(int descriptor, const void* bytes, size_t size) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    ssize_t written = write(descriptor, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    size -= size_t(written);
  }
  return true;
}

bool ReadAll(int descriptor, void* bytes, size_t size) {
  char* next = static_cast<char*>(bytes);
  while (size > 0) {
    ssize_t got = read(descriptor, next, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    next += got;
    size -= size_t(got);
  }
  return true;
}

void PutUnsigned32(unsigned char* target, uint32_t value) {
  for (int index = 0; index < 4; ++index) target[index] = uint8_t(value >> (8 * index));
}

constexpr char kEndSignal = 'e';
// How soon the caller sees messages of an answer that is not complete yet.
constexpr int64_t kProgressInterval = 50;
// Await's answer when the worker sent messages and goes on; no code of the system has this value.
constexpr APIRET kMoreMessages = 0xFFFF0001u;

// The worker's side of a message: appended to the shared answer, or the answer marked as
// overflowed when it does not fit.
void Append(SharedAnswer& answer, std::string_view message) {
  uint64_t used = answer.used.load(std::memory_order_relaxed);
  if (message.size() > kAnswerCapacity - used || kAnswerCapacity - used - message.size() < 4) {
    answer.overflowed.store(true, std::memory_order_release);
    return;
  }
  PutUnsigned32(answer.bytes + used, uint32_t(message.size()));
  std::memcpy(answer.bytes + used + 4, message.data(), message.size());
  answer.used.store(used + 4 + message.size(), std::memory_order_release);
}

// The worker's life: request after request until the caller closes the request pipe.
[[noreturn]] void Serve(const Os2WorkerRoutine& routine, SharedAnswer& answer, int requests,
                        int done) {
  // A caller that is gone takes its worker with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::string request;
  for (;;) {
    unsigned char header[4];
    if (!ReadAll(requests, header, sizeof header)) break;
    uint32_t length = byteio::ReadLittleEndian<uint32_t>(header, 0).value_or(0);
    if (length > kLargestRequest) break;
    request.resize(length);
    if (!ReadAll(requests, request.data(), length)) break;
    routine(request, [&answer](std::string_view message) { Append(answer, message); });
    if (!WriteAll(done, &kEndSignal, 1)) break;
  }
  // Nothing of the caller's (exit handlers, buffered output, module terminations) runs here.
  _exit(0);
}

class Worker {
 public:
  explicit Worker(Os2WorkerRoutine routine) : routine_(std::move(routine)) {}
  ~Worker() {
    Stop();
    if (answer_ != nullptr) munmap(answer_, sizeof(SharedAnswer));
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  APIRET Call(std::string_view request,
              const std::function<void(std::string_view message)>& receive, ULONG timeout) {
    if (request.size() > kLargestRequest) return ERROR_INVALID_PARAMETER;
    if (process_ < 0 && !Start()) return ERROR_NOT_ENOUGH_MEMORY;
    answer_->used.store(0, std::memory_order_relaxed);
    answer_->overflowed.store(false, std::memory_order_relaxed);
    std::string frame(4, '\0');
    PutUnsigned32(reinterpret_cast<unsigned char*>(frame.data()), uint32_t(request.size()));
    frame += request;
    if (!WriteAll(requests_, frame.data(), frame.size())) {
      Stop();
      return ERROR_PROTECTION_VIOLATION;
    }
    size_t delivered = 0;
    int64_t deadline = NowMilliseconds() + timeout;
    for (;;) {
      APIRET result = Await(delivered, deadline);
      if (result == kMoreMessages) deadline = NowMilliseconds() + timeout;
      // What the worker wrote so far, also before it died; a damaged frame ends it.
      if (!Deliver(delivered, receive) && result != ERROR_TIMEOUT)
        result = ERROR_PROTECTION_VIOLATION;
      if (result == kMoreMessages) continue;
      if (result != NO_ERROR) {
        Stop();
      } else if (answer_->overflowed.load(std::memory_order_acquire)) {
        result = ERROR_BUFFER_OVERFLOW;
      }
      return result;
    }
  }

  // Ends the worker at once: between requests it holds nothing, and in one it is given up on.
  // Closing its pipes alone would not do: another worker forked meanwhile holds copies of them.
  void Stop() {
    if (process_ < 0) return;
    kill(process_, SIGKILL);
    close(requests_);
    close(done_);
    int status = 0;
    while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
    }
    process_ = -1;
  }

 private:
  // Waits for the worker: NO_ERROR at the end of the answer, kMoreMessages when it wrote more
  // messages (after at most kProgressInterval), ERROR_TIMEOUT when it wrote nothing until
  // deadline, ERROR_PROTECTION_VIOLATION when it ended.
  APIRET Await(size_t delivered, int64_t deadline) {
    for (;;) {
      int64_t left = deadline - NowMilliseconds();
      if (left <= 0) return ERROR_TIMEOUT;
      pollfd wait = {done_, POLLIN, 0};
      int ready = poll(&wait, 1, int(std::min(left, kProgressInterval)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        if (answer_->used.load(std::memory_order_acquire) > delivered) return kMoreMessages;
        continue;
      }
      char signal = 0;
      ssize_t got = read(done_, &signal, 1);
      if (got < 0 && errno == EINTR) continue;
      return got == 1 && signal == kEndSignal ? NO_ERROR : ERROR_PROTECTION_VIOLATION;
    }
  }

  // Hands the messages published after delivered to receive; false at a damaged frame.
  bool Deliver(size_t& delivered,
               const std::function<void(std::string_view message)>& receive) const {
    uint64_t used =
        std::min<uint64_t>(answer_->used.load(std::memory_order_acquire), kAnswerCapacity);
    std::span<const uint8_t> bytes(answer_->bytes, size_t(used));
    while (delivered < bytes.size()) {
      std::optional<uint32_t> length = byteio::ReadLittleEndian<uint32_t>(bytes, delivered);
      if (!length || *length > bytes.size() - delivered - 4) return false;
      receive(
          std::string_view(reinterpret_cast<const char*>(bytes.data() + delivered + 4), *length));
      delivered += 4 + *length;
    }
    return true;
  }

  bool Start() {
    if (answer_ == nullptr) {
      void* shared = mmap(nullptr, sizeof(SharedAnswer), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (shared == MAP_FAILED) return false;
      answer_ = static_cast<SharedAnswer*>(shared);
    }
    int requestPipe[2], donePipe[2];
    if (pipe2(requestPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(donePipe, O_CLOEXEC) != 0) {
      close(requestPipe[0]);
      close(requestPipe[1]);
      return false;
    }
    pid_t child = fork();
    if (child == 0) {
      close(requestPipe[1]);
      close(donePipe[0]);
      // A worker is another process: the files its caller has open are not its own.
      os2files::ReleaseFilesInFork();
      Serve(routine_, *answer_, requestPipe[0], donePipe[1]);
    }
    close(requestPipe[0]);
    close(donePipe[1]);
    if (child < 0) {
      close(requestPipe[1]);
      close(donePipe[0]);
      return false;
    }
    process_ = child;
    requests_ = requestPipe[1];
    done_ = donePipe[0];
    return true;
  }

  Os2WorkerRoutine routine_;
  SharedAnswer* answer_ = nullptr;
  pid_t process_ = -1;
  int requests_ = -1;
  int done_ = -1;
};

std::mutex g_workersLock;
std::map<HWORKER, std::shared_ptr<Worker>> g_workers;
HWORKER g_nextWorker = 1;

std::shared_ptr<Worker> FindWorker(HWORKER handle) {
  std::lock_guard lock(g_workersLock);
  auto found = g_workers.find(handle);
  return found != g_workers.end() ? found->second : nullptr;
}

}  // namespace

APIRET Os2CreateWorker(Os2WorkerRoutine routine, PHWORKER worker) {
  if (!routine || worker == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(g_workersLock);
  *worker = g_nextWorker++;
  g_workers.emplace(*worker, std::make_shared<Worker>(std::move(routine)));
  return NO_ERROR;
}

APIRET Os2CallWorker(HWORKER worker, std::string_view request,
                     const std::function<void(std::string_view message)>& receive,
                     ULONG timeoutMilliseconds) {
  std::shared_ptr<Worker> found = FindWorker(worker);
  if (found == nullptr || !receive) return ERROR_INVALID_HANDLE;
  return found->Call(request, receive, timeoutMilliseconds);
}

APIRET Os2CloseWorker(HWORKER worker) {
  std::shared_ptr<Worker> found;
  {
    std::lock_guard lock(g_workersLock);
    auto entry = g_workers.find(worker);
    if (entry == g_workers.end()) return ERROR_INVALID_HANDLE;
    found = std::move(entry->second);
    g_workers.erase(entry);
  }
  found->Stop();
  return NO_ERROR;
}
