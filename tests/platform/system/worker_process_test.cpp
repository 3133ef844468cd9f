// Worker processes: one process serves request after request, its answer arrives message by
// message, and a worker that aborts, exits or takes too long is ended and replaced by the next
// request, while what it sent before stays received.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/os2/os2ext.h"

namespace {

// Requests: "pid" answers the worker's process id; "abort", "exit" and "hang" first answer
// "before" and then do as they say; anything else is echoed in two messages.
void Serve(std::string_view request, const Os2WorkerReply& reply) {
  if (request == "pid") {
    reply(std::to_string(getpid()));
    return;
  }
  if (request == "abort" || request == "exit" || request == "hang") {
    reply("before");
    if (request == "abort") std::abort();
    if (request == "exit") std::_Exit(0);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  reply(request);
  reply("end");
}

class Worker {
 public:
  Worker() { EXPECT_EQ(Os2CreateWorker(Serve, &handle_), ULONG(NO_ERROR)); }
  ~Worker() { Os2CloseWorker(handle_); }
  APIRET Call(const std::string& request, std::vector<std::string>& answer, ULONG timeout = 5000) {
    answer.clear();
    return Os2CallWorker(
        handle_, request, [&](std::string_view message) { answer.emplace_back(message); }, timeout);
  }

 private:
  HWORKER handle_ = 0;
};

TEST(WorkerProcessTest, OneProcessServesRequestAfterRequest) {
  Worker worker;
  std::vector<std::string> first, second, echo;
  ASSERT_EQ(worker.Call("pid", first), ULONG(NO_ERROR));
  ASSERT_EQ(worker.Call("pid", second), ULONG(NO_ERROR));
  EXPECT_EQ(first, second);
  EXPECT_NE(first.at(0), std::to_string(getpid()));
  std::string large(100000, 'x');
  ASSERT_EQ(worker.Call(large, echo), ULONG(NO_ERROR));
  EXPECT_EQ(echo, (std::vector<std::string>{large, "end"}));
}

TEST(WorkerProcessTest, AWorkerThatEndsOrHangsIsReplaced) {
  struct Case {
    const char* request;
    ULONG timeout;
    APIRET result;
  } cases[] = {
      {"abort", 5000, ERROR_PROTECTION_VIOLATION},
      {"exit", 5000, ERROR_PROTECTION_VIOLATION},
      {"hang", 300, ERROR_TIMEOUT},
  };
  Worker worker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    std::vector<std::string> before, answer, after;
    ASSERT_EQ(worker.Call("pid", before), ULONG(NO_ERROR));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(worker.Call(c.request, answer, c.timeout), c.result);
    if (c.result == ERROR_TIMEOUT) {
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.timeout));
    }
    EXPECT_EQ(answer, std::vector<std::string>{"before"}) << "what came first is kept";
    ASSERT_EQ(worker.Call("pid", after), ULONG(NO_ERROR));
    EXPECT_NE(before, after) << "a new worker serves";
  }
}

TEST(WorkerProcessTest, HandlesAreChecked) {
  HWORKER unknown = 0xDEAD;
  EXPECT_EQ(Os2CallWorker(
                unknown, "x", [](std::string_view) {}, 100),
            ULONG(ERROR_INVALID_HANDLE));
  EXPECT_EQ(Os2CloseWorker(unknown), ULONG(ERROR_INVALID_HANDLE));
  EXPECT_EQ(Os2CreateWorker(nullptr, &unknown), ULONG(ERROR_INVALID_PARAMETER));
}

}  // namespace
