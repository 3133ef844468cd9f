// The link over standard input and output, through the Win32 file calls.
#include "platform/qvhost/host_channel.h"

#include <windows.h>

#include <deque>

namespace qvhost {
namespace {

HANDLE g_input = INVALID_HANDLE_VALUE;
HANDLE g_output = INVALID_HANDLE_VALUE;
DWORD g_servingThread = 0;

// Frames read by the link's own thread, taken in order by the serving thread.
SRWLOCK g_framesLock = SRWLOCK_INIT;
CONDITION_VARIABLE g_framesArrived = CONDITION_VARIABLE_INIT;
std::deque<std::vector<std::uint8_t>> g_frames;

void ReadExactly(std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    DWORD read = 0;
    DWORD wanted = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
    if (!ReadFile(g_input, bytes, wanted, &read, nullptr) || read == 0) EndHost(0);
    bytes += read;
    count -= read;
  }
}

// Reads every frame as it comes, so that the end of the link is seen even while the module
// keeps the serving thread busy: the loading process has gone, however it ended, and so does
// the host.
DWORD WINAPI ReadFrames(void*) {
  for (;;) {
    std::uint8_t header[qvwire::kLengthSize];
    ReadExactly(header, sizeof header);
    std::optional<std::uint32_t> length = qvwire::BodyLength(header);
    if (!length) EndHost(0);
    std::vector<std::uint8_t> body(*length);
    ReadExactly(body.data(), body.size());
    AcquireSRWLockExclusive(&g_framesLock);
    g_frames.push_back(std::move(body));
    ReleaseSRWLockExclusive(&g_framesLock);
    WakeConditionVariable(&g_framesArrived);
  }
}

}  // namespace

void OpenChannel() {
  g_input = GetStdHandle(STD_INPUT_HANDLE);
  g_output = GetStdHandle(STD_OUTPUT_HANDLE);
  g_servingThread = GetCurrentThreadId();
  SetStdHandle(STD_INPUT_HANDLE, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
  HANDLE reader = CreateThread(nullptr, 0, ReadFrames, nullptr, 0, nullptr);
  if (reader == nullptr) EndHost(ERROR_NOT_ENOUGH_MEMORY);
  CloseHandle(reader);
}

bool OnServingThread() {
  return GetCurrentThreadId() == g_servingThread;
}

void SendFrame(qvwire::Writer& frame) {
  const std::vector<std::uint8_t>& bytes = frame.Bytes();
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(g_output, bytes.data() + sent, static_cast<DWORD>(bytes.size() - sent), &written,
                   nullptr) ||
        written == 0)
      EndHost(0);
    sent += written;
  }
}

std::vector<std::uint8_t> ReceiveFrame() {
  AcquireSRWLockExclusive(&g_framesLock);
  while (g_frames.empty()) SleepConditionVariableSRW(&g_framesArrived, &g_framesLock, INFINITE, 0);
  std::vector<std::uint8_t> body = std::move(g_frames.front());
  g_frames.pop_front();
  ReleaseSRWLockExclusive(&g_framesLock);
  return body;
}

void EndHost(std::uint32_t status) {
  TerminateProcess(GetCurrentProcess(), status);
  ExitProcess(status);
}

}  // namespace qvhost
