// The link over standard input and output, through the Win32 file calls.
#include "platform/qvhost/host_channel.h"

#include <windows.h>

namespace qvhost {
namespace {

HANDLE g_input = INVALID_HANDLE_VALUE;
HANDLE g_output = INVALID_HANDLE_VALUE;

void ReadExactly(std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    DWORD read = 0;
    DWORD wanted = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
    if (!ReadFile(g_input, bytes, wanted, &read, nullptr) || read == 0) EndHost(0);
    bytes += read;
    count -= read;
  }
}

}  // namespace

void OpenChannel() {
  g_input = GetStdHandle(STD_INPUT_HANDLE);
  g_output = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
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
  std::uint8_t header[qvwire::kLengthSize];
  ReadExactly(header, sizeof header);
  std::optional<std::uint32_t> length = qvwire::BodyLength(header);
  if (!length) EndHost(0);
  std::vector<std::uint8_t> body(*length);
  ReadExactly(body.data(), body.size());
  return body;
}

void EndHost(std::uint32_t status) {
  TerminateProcess(GetCurrentProcess(), status);
  ExitProcess(status);
}

}  // namespace qvhost
