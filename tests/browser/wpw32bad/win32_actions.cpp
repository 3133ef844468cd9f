/*
 * Wraps three Win32 services for the plug-in: starting a windowless process without keeping its
 * handles, running a callback on a fresh thread and joining it, and committing memory page by
 * page. No function keeps state between calls.
 */
#include "tests/browser/wpw32bad/win32_actions.h"

#include <windows.h>

namespace wpw32bad {
namespace {

struct ThreadWork {
  void (*work)(void*);
  void* argument;
};

DWORD WINAPI RunWork(void* parameter) {
  auto* work = static_cast<ThreadWork*>(parameter);
  work->work(work->argument);
  return 0;
}

}  // namespace

std::uint32_t StartProcess(const char* commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  char command[512];
  // Command lines longer than 511 characters are cut there, since lstrcpynA always leaves room for
  // the terminator.
  lstrcpynA(command, commandLine, sizeof command);
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process))
    return 0;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

void RunOnOwnThread(void (*work)(void*), void* argument) {
  // The parameter lives on this frame, and the wait below keeps that frame alive until RunWork has
  // read it.
  ThreadWork parameter{work, argument};
  HANDLE thread = CreateThread(nullptr, 0, RunWork, &parameter, 0, nullptr);
  if (thread == nullptr) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

bool CommitMemory(std::size_t bytes) {
  auto* block = static_cast<volatile char*>(
      VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (block == nullptr) return false;
  // One write per 4096 bytes touches each page, so the commit is backed by memory rather than only
  // promised.
  for (std::size_t i = 0; i < bytes; i += 4096) block[i] = 1;
  return true;
}

}  // namespace wpw32bad
