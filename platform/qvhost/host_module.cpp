// Loading the module and catching what it leaves unhandled.
#include "platform/qvhost/host_module.h"

#include <windows.h>

#include "platform/qvhost/host_channel.h"

namespace qvhost {
namespace {

// Null until LoadHostedModule succeeds, and after a failed load, so exports are then not found.
HMODULE g_module = nullptr;

// Sends one fault frame carrying the exception code, then ends the host with that code as its exit
// status, so the filter never returns. Without an exception record, an access violation is
// reported.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* exception) {
  std::uint32_t code = exception != nullptr && exception->ExceptionRecord != nullptr
                           ? exception->ExceptionRecord->ExceptionCode
                           : EXCEPTION_ACCESS_VIOLATION;
  qvwire::Writer fault(qvwire::Kind::kFault, qvwire::Call::kReady);
  fault.U32(code);
  SendFrame(fault);
  EndHost(code);
}

}  // namespace

std::uint32_t LoadHostedModule(const wchar_t* path) {
  g_module = LoadLibraryW(path);
  // The error is read at once, before another call can overwrite it.
  return g_module != nullptr ? 0 : static_cast<std::uint32_t>(GetLastError());
}

void* HostedModuleExport(const char* name) {
  if (g_module == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(g_module, name));
}

void EndStartedProcessesWithHost() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  // Without a job the host goes on, and the processes it starts are not tied to it.
  if (job == nullptr) return;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  // The handle stays open for the host's life: its close, as the host ends, ends the job.
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
      !AssignProcessToJobObject(job, GetCurrentProcess()))
    CloseHandle(job);
}

void ReportUnhandledExceptions() {
  // These modes keep Windows from showing error boxes that would wait for a user nobody is.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(ReportFault);
}

}  // namespace qvhost
