// QVHOST.EXE: runs under Wine, loads the one Win32 module named on its command line and serves
// the calls into it that arrive on standard input, answering on standard output.
#include <windows.h>

#include <vector>

#include "platform/qvhost/host_channel.h"
#include "platform/qvhost/host_module.h"
#include "platform/qvhost/plugin_calls.h"

int wmain(int argc, wchar_t** argv) {
  using namespace qvhost;
  OpenChannel();
  ReportUnhandledExceptions();
  EndStartedProcessesWithHost();
  std::uint32_t loadError = argc == 2 ? LoadHostedModule(argv[1]) : ERROR_INVALID_PARAMETER;
  if (loadError == 0 && !FindPluginExports()) loadError = ERROR_PROC_NOT_FOUND;
  qvwire::Writer ready(qvwire::Kind::kReturn, qvwire::Call::kReady);
  ready.U32(loadError);
  SendFrame(ready);
  if (loadError != 0) return 1;
  for (;;) {
    std::vector<std::uint8_t> body = ReceiveFrame();
    qvwire::Reader call(body);
    if (call.kind() != qvwire::Kind::kCall) return 1;
    ServeCall(call);
  }
}
