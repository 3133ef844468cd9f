// What the platform offers beyond the OS/2 calls: the module border (export and resource tables,
// the initialisation routine), the fault guard, host path mapping, and the test hooks of the
// message boxes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/os2/os2def.h"

// --- Module border -----------------------------------------------------------------------------
// A module lists its exports in one table; DosQueryProcAddr looks names and ordinals up in it.
struct Os2ExportEntry {
  ULONG ordinal;  // 0: by name only
  PCSZ name;      // nullptr: by ordinal only
  PFN function;
};

// A module's resources, produced by the resource compiler from its resource script.
struct Os2ResourceEntry {
  ULONG type;
  ULONG id;
  ULONG size;
  const unsigned char* data;
};

// The symbols the platform looks up in every module it loads. Both tables end with an entry
// whose function (exports) or data (resources) is null.
#define OS2_EXPORT_TABLE_SYMBOL "Os2ModuleExports"
#define OS2_RESOURCE_TABLE_SYMBOL "Os2ModuleResources"
#define OS2_INIT_TERM_SYMBOL "_DLL_InitTerm"

// Defines a module's export table: OS2_MODULE_EXPORTS({1, "Name", OS2_PFN(Name)}, ...).
#define OS2_PFN(function) reinterpret_cast<PFN>(&function)
#define OS2_MODULE_EXPORTS(...) \
  OS2API                        \
  const Os2ExportEntry Os2ModuleExports[] = {__VA_ARGS__, {0, nullptr, nullptr}}

// The initialisation routine the platform calls with flag 0 after loading a module and with
// flag 1 before freeing it (or when the process ends with the module still loaded).
// It returns 1 for success; 0 makes DosLoadModule fail with ERROR_INIT_ROUTINE_FAILED. A fault in
// it (or in the module's constructors) fails the load with ERROR_PROTECTION_VIOLATION, and later
// loads of that file are refused with the same error.
typedef ULONG (*Os2InitTermRoutine)(HMODULE hmod, ULONG flag);
#define OS2_DLL_INIT_TERM OS2API ULONG _DLL_InitTerm(HMODULE hmod, ULONG flag)

// --- Fault guard ---------------------------------------------------------------------------------
#define XCPT_ACCESS_VIOLATION 0xC0000005u
#define XCPT_ILLEGAL_INSTRUCTION 0xC000001Cu
#define XCPT_INTEGER_DIVIDE_BY_ZERO 0xC000009Bu
#define XCPT_INTEGER_OVERFLOW 0xC000009Cu
#define XCPT_FLOAT_INVALID_OPERATION 0xC0000097u
// The process running a module's code ended, or stopped answering, in the middle of a call.
#define XCPT_PROCESS_TERMINATE 0xC0010001u
// The process that would run a module's code could not be started for a cause outside the module
// (Wine missing, its prefix unusable); the module is not at fault and may be tried again.
// Os2QueryHostProblem tells the cause.
#define XCPT_HOST_UNAVAILABLE 0xC0010002u

// Runs routine(context); a fault inside it (access violation, bus error, illegal instruction,
// arithmetic fault) returns ERROR_PROTECTION_VIOLATION and stores the exception number.
// Guards nest, also inside a call that foreign code makes back into its caller, and any thread
// may use them; each thread's faults go to that thread's innermost guard.
OS2API APIRET Os2RunGuarded(void (*routine)(void*), void* context, PULONG exceptionNumber);

// Raises an exception as a fault would: the innermost guard returns ERROR_PROTECTION_VIOLATION
// with this number; outside every guard the process ends. For code that stands in for foreign
// code, such as a call forwarded to another process, to report that code's fault. The frames
// between the guard and the caller are left by a jump: their destructors do not run.
OS2API void Os2RaiseException(ULONG exceptionNumber);

// The routine's frames are left by a jump when it faults: their destructors do not run.
template <typename Callable>
APIRET RunGuarded(Callable&& callable, PULONG exceptionNumber = nullptr) {
  // Passed as a pointer to a pointer, so that const callables and functions go through void*.
  auto* target = &callable;
  return Os2RunGuarded([](void* context) { (**static_cast<decltype(target)*>(context))(); },
                       &target, exceptionNumber);
}

// --- Win32 modules ------------------------------------------------------------------------------
// How long the host process of a Win32 PE module may take to answer one call (and to start)
// before its module is treated as faulted; 10000 ms unless set. 0 restores the default.
OS2API void Os2SetHostedModuleTimeLimit(ULONG milliseconds);
// How much data memory the host process of a Win32 PE module (and what it starts) may hold;
// an allocation beyond it fails inside the host. 1024 MB unless set; 0 lifts the limit.
OS2API void Os2SetHostedModuleMemoryLimit(ULONG megabytes);
// Why the last host this thread tried to start could not be started, as a sentence without a full
// stop ("Wine is not installed ..."); empty when none failed so.
OS2EXT std::string Os2QueryHostProblem();

// --- Worker processes ----------------------------------------------------------------------------
// A worker is a process of the caller's own that runs requests one after another, so that foreign
// code that aborts, ends the process or never returns costs the worker and not its caller. It
// starts with the first request (a copy of the caller as it is then, continuing in the routine)
// and is replaced by the next request after it ended.
typedef LHANDLE HWORKER;
typedef HWORKER* PHWORKER;
// Sends one message of the answer to the caller; called as often as the routine likes.
using Os2WorkerReply = std::function<void(std::string_view message)>;
// Runs in the worker for each request; the answer is complete when it returns.
using Os2WorkerRoutine = std::function<void(std::string_view request, const Os2WorkerReply& reply)>;

OS2EXT APIRET Os2CreateWorker(Os2WorkerRoutine routine, PHWORKER worker);
// Runs request in the worker and hands each message of the answer to receive, in order, within a
// twentieth of a second of its arrival; the messages a worker sent before it died are never lost.
// The worker does not wait for the caller between its messages. NO_ERROR when the routine returned;
// ERROR_TIMEOUT when it went timeoutMilliseconds without a message (the worker is ended);
// ERROR_PROTECTION_VIOLATION when the worker ended before the answer was complete (abort, exit, a
// fault no guard caught); ERROR_BUFFER_OVERFLOW when the answer outgrew 16 MB (the messages that
// fitted are handed over). Only the thread that created the worker may call it.
OS2EXT APIRET Os2CallWorker(HWORKER worker, std::string_view request,
                            const std::function<void(std::string_view message)>& receive,
                            ULONG timeoutMilliseconds);
// Ends the worker process, if it runs, and frees the handle.
OS2EXT APIRET Os2CloseWorker(HWORKER worker);

// --- Directory searches ------------------------------------------------------------------------
// A level of DosFindFirst of the layer's own, for searches that want names only: each entry is a
// FILEFINDBUF3 whose name (cchName, achName) is filled and whose other fields are zero. Entries
// match the search attributes exactly as at FIL_STANDARD, but the host is asked about an entry
// only as far as those attributes need, where FIL_STANDARD asks for its dates and sizes too.
#define FIL_NAMESONLY 0x0100

// --- Paths ---------------------------------------------------------------------------------------
// Host file name of an OS/2 path (drive map, case-insensitive look-up of existing components).
// Returns an empty string when the path cannot be mapped.
OS2EXT std::string Os2HostPath(const std::string& os2Path);
// OS/2 path of a host file name: "C:\..." under a mapped drive, else the host path unchanged.
OS2EXT std::string Os2PathFromHost(const std::string& hostPath);
// The OS/2 path of the file that a name finally refers to when it is a symbolic link (followed
// link by link, also to a target that does not exist yet); the name itself otherwise.
OS2EXT std::string Os2LinkTarget(const std::string& os2Path);
// A text that is the same for every name of one file or directory (links, drives and letter case
// make many) and differs between files. Empty when the path cannot be reached.
OS2EXT std::string Os2FileIdentity(const std::string& os2Path);

// --- Message boxes -------------------------------------------------------------------------------
struct Os2MessageBoxRecord {
  std::string caption;
  std::string text;
  ULONG style;
  ULONG answer;
};

// Every box shown so far, oldest first.
OS2EXT const std::vector<Os2MessageBoxRecord>& Os2MessageBoxJournal();
OS2EXT void Os2ClearMessageBoxJournal();
// The next box is answered with this result instead of the default answer.
OS2EXT void Os2AnswerNextMessageBox(ULONG mbid);
