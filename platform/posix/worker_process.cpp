// Worker processes: a fork of the caller that reads requests from one pipe and writes each
// answer, message by message, to another. Frames are a 32-bit length and the bytes; a frame of
// kAnswerEnd ends an answer.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "os2/os2ext.h"

namespace {

constexpr uint32_t kAnswerEnd = 0xFFFFFFFFu;
// A message longer than this is no message of a routine of ours: the worker is broken.
constexpr uint32_t kLargestMessage = 16u << 20;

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

bool WriteFrame(int descriptor, uint32_t length, const void* bytes) {
  unsigned char header[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                             uint8_t(length >> 24)};
  return WriteAll(descriptor, header, sizeof header) &&
         (length == kAnswerEnd || WriteAll(descriptor, bytes, length));
}

enum class ReadResult { kDone, kEnded, kTimedOut };

// Reads exactly size bytes; deadline < 0 waits for ever.
ReadResult ReadAll(int descriptor, void* bytes, size_t size, int64_t deadline) {
  char* next = static_cast<char*>(bytes);
  while (size > 0) {
    if (deadline >= 0) {
      int64_t left = deadline - NowMilliseconds();
      if (left <= 0) return ReadResult::kTimedOut;
      pollfd wait = {descriptor, POLLIN, 0};
      int ready = poll(&wait, 1, int(std::min<int64_t>(left, 1 << 30)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return ReadResult::kTimedOut;
    }
    ssize_t got = read(descriptor, next, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return ReadResult::kEnded;
    next += got;
    size -= size_t(got);
  }
  return ReadResult::kDone;
}

ReadResult ReadLength(int descriptor, uint32_t& length, int64_t deadline) {
  unsigned char header[4];
  ReadResult result = ReadAll(descriptor, header, sizeof header, deadline);
  length = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
           uint32_t(header[3]) << 24;
  return result;
}

// The worker's life: request after request until the caller closes the request pipe.
[[noreturn]] void Serve(const Os2WorkerRoutine& routine, int requests, int answers) {
  // A caller that is gone takes its worker with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::string request;
  for (;;) {
    uint32_t length = 0;
    if (ReadLength(requests, length, -1) != ReadResult::kDone || length > kLargestMessage) break;
    request.resize(length);
    if (ReadAll(requests, request.data(), length, -1) != ReadResult::kDone) break;
    routine(request, [answers](std::string_view message) {
      WriteFrame(answers, uint32_t(message.size()), message.data());
    });
    if (!WriteFrame(answers, kAnswerEnd, nullptr)) break;
  }
  // Nothing of the caller's (exit handlers, buffered output, module terminations) runs here.
  _exit(0);
}

class Worker {
 public:
  explicit Worker(Os2WorkerRoutine routine) : routine_(std::move(routine)) {}
  ~Worker() { Stop(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  APIRET Call(std::string_view request,
              const std::function<void(std::string_view message)>& receive, ULONG timeout) {
    if (request.size() > kLargestMessage) return ERROR_INVALID_PARAMETER;
    if (process_ < 0 && !Start()) return ERROR_NOT_ENOUGH_MEMORY;
    if (!WriteFrame(requests_, uint32_t(request.size()), request.data())) {
      Stop();
      return ERROR_PROTECTION_VIOLATION;
    }
    int64_t deadline = NowMilliseconds() + timeout;
    std::string message;
    for (;;) {
      uint32_t length = 0;
      ReadResult result = ReadLength(answers_, length, deadline);
      if (result == ReadResult::kDone && length == kAnswerEnd) return NO_ERROR;
      if (result == ReadResult::kDone && length > kLargestMessage) result = ReadResult::kEnded;
      if (result == ReadResult::kDone) {
        message.resize(length);
        result = ReadAll(answers_, message.data(), length, deadline);
      }
      if (result != ReadResult::kDone) {
        Stop();
        return result == ReadResult::kTimedOut ? ERROR_TIMEOUT : ERROR_PROTECTION_VIOLATION;
      }
      receive(message);
    }
  }

  // Ends the worker at once: between requests it holds nothing, and in one it is given up on.
  // Closing its pipes alone would not do: another worker forked meanwhile holds copies of them.
  void Stop() {
    if (process_ < 0) return;
    kill(process_, SIGKILL);
    close(requests_);
    close(answers_);
    int status = 0;
    while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
    }
    process_ = -1;
  }

 private:
  bool Start() {
    int requestPipe[2], answerPipe[2];
    if (pipe2(requestPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(answerPipe, O_CLOEXEC) != 0) {
      close(requestPipe[0]);
      close(requestPipe[1]);
      return false;
    }
    pid_t child = fork();
    if (child == 0) {
      close(requestPipe[1]);
      close(answerPipe[0]);
      Serve(routine_, requestPipe[0], answerPipe[1]);
    }
    close(requestPipe[0]);
    close(answerPipe[1]);
    if (child < 0) {
      close(requestPipe[1]);
      close(answerPipe[0]);
      return false;
    }
    process_ = child;
    requests_ = requestPipe[1];
    answers_ = answerPipe[0];
    return true;
  }

  Os2WorkerRoutine routine_;
  pid_t process_ = -1;
  int requests_ = -1;
  int answers_ = -1;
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
