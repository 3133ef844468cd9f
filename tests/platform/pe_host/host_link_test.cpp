// The link to a host process without Wine: a shell plays the host, so that the ways a host can
// fail (a malformed frame, an early end, silence) are each made on purpose.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/posix/child_process.h"
#include "platform/posix/pe_host_channel.h"
#include "platform/qvhost/wire.h"

namespace os2host {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A shell script as the host: its standard input and output are the link.
struct ScriptHost {
  ChildProcess process;
  std::optional<HostLink> link;

  explicit ScriptHost(const std::string& script) {
    int toHost[2];
    int fromHost[2];
    EXPECT_EQ(pipe2(toHost, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(fromHost, O_CLOEXEC), 0);
    process = ChildProcess::Start({"/bin/sh", "-c", script}, EnvironmentWith({}), toHost[0],
                                  fromHost[1], false);
    close(toHost[0]);
    close(fromHost[1]);
    link.emplace(toHost[1], fromHost[0], process.endedDescriptor());
  }
};

TEST(HostLink, ReceivesFramesAndTellsEachWayAHostFails) {
  struct Case {
    const char* name;
    const char* script;  // printf's escapes write the frames' bytes
    LinkStatus status;
    std::vector<uint8_t> body;  // of the frame received when the status is kOk
  };
  const Case cases[] = {
      {"a frame, then the end",
       R"(printf '\010\0\0\0\002\0\0\0\001\0\0\0'; exit 0)",
       LinkStatus::kOk,
       {2, 0, 0, 0, 1, 0, 0, 0}},
      {"a frame in pieces",
       R"(printf '\010\0'; sleep 0.1; printf '\0\0\002\0\0\0\001\0\0\0')",
       LinkStatus::kOk,
       {2, 0, 0, 0, 1, 0, 0, 0}},
      {"ends at once", "exit 3", LinkStatus::kHostEnded, {}},
      {"ends inside a frame", R"(printf '\010\0\0\0\002\0')", LinkStatus::kHostEnded, {}},
      {"a length below a body's least",
       R"(printf '\004\0\0\0\0\0\0\0'; sleep 5)",
       LinkStatus::kBroken,
       {}},
      {"a length past the largest body",
       R"(printf '\0\0\0\377'; sleep 5)",
       LinkStatus::kBroken,
       {}},
      {"silence", "sleep 5", LinkStatus::kTimedOut, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string("[case ") + test.name + "]");
    ScriptHost host(test.script);
    ASSERT_TRUE(host.process.running());
    std::vector<uint8_t> body;
    auto started = steady_clock::now();
    EXPECT_EQ(host.link->Receive(body, started + milliseconds(1000)), test.status);
    if (test.status == LinkStatus::kOk) {
      EXPECT_EQ(body, test.body);
    }
    // Only silence waits out the deadline.
    if (test.status != LinkStatus::kTimedOut) {
      EXPECT_LT(steady_clock::now() - started, milliseconds(900));
    }
  }
}

TEST(HostLink, SendingToAHostThatHasEndedFailsWithoutEndingTheSender) {
  ScriptHost host("exit 0");
  ASSERT_TRUE(host.process.running());
  host.process.WaitOrKill(milliseconds(5000));
  qvwire::Writer frame(qvwire::Kind::kCall, qvwire::Call::kEcho);
  frame.Data(std::vector<uint8_t>(1 << 20, 'x'));
  // A write to the closed pipe raises SIGPIPE, which would end this test program.
  EXPECT_EQ(host.link->Send(frame.Bytes(), steady_clock::now() + milliseconds(1000)),
            LinkStatus::kHostEnded);
}

TEST(HostLink, AHostThatTakesNothingTimesOutTheSender) {
  ScriptHost host("sleep 5");
  qvwire::Writer frame(qvwire::Kind::kCall, qvwire::Call::kEcho);
  frame.Data(std::vector<uint8_t>(1 << 20, 'x'));  // more than a pipe holds
  EXPECT_EQ(host.link->Send(frame.Bytes(), steady_clock::now() + milliseconds(300)),
            LinkStatus::kTimedOut);
}

}  // namespace
}  // namespace os2host
