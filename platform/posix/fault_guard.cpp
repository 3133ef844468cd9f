// The platform's signal handling (besides the Win32 host's pipe, which holds SIGPIPE back around
// its own writes for callers that set it back to its default).
// - The fault guard: faults raised inside foreign code become error results, in the manner of an
//   OS/2 exception handler. The handlers belong to the platform from the moment the library is
//   loaded (signal_chain.cpp), so a guard makes no system call: it only links a frame.
// - Writes: the two signals a write can raise are ignored for the whole process from the moment
//   the library is loaded, so that a write fails with an error result instead of ending the
//   process, as on OS/2.
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/os2/os2ext.h"
#include "platform/posix/signal_chain.h"

namespace {

struct GuardFrame {
  sigjmp_buf jump;
  GuardFrame* outer = nullptr;
  volatile ULONG exception = 0;
};

// The handler reads only these trivially destructible values, so no thread-local initialisation
// runs inside a signal handler or on a guard's way in.
thread_local GuardFrame* t_innermost __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local bool t_threadReady __attribute__((tls_model("initial-exec"))) = false;

// A fault caused by a stack overflow in foreign code needs a stack of its own to be handled on.
// Each thread that enters a guard gets one; it is taken out of use before its memory goes with the
// thread. A thread-specific key, not a thread_local object: the latter registers its destructor
// under the loader's lock, which code that faulted inside the loader may still hold.
thread_local char* t_signalStack __attribute__((tls_model("initial-exec"))) = nullptr;

void ReleaseSignalStack(void* memory) {
  stack_t current = {};
  if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
    stack_t disabled = {};
    disabled.ss_flags = SS_DISABLE;
    sigaltstack(&disabled, nullptr);
  }
  delete[] static_cast<char*>(memory);
}

pthread_key_t g_signalStackKey;
const bool g_signalStackKeyMade = pthread_key_create(&g_signalStackKey, ReleaseSignalStack) == 0;

void InstallSignalStack() {
  if (t_signalStack != nullptr || !g_signalStackKeyMade) return;
  long minimum = sysconf(_SC_MINSIGSTKSZ);
  size_t size = std::max<size_t>(size_t(64 * 1024), minimum > 0 ? size_t(minimum) * 4 : 0);
  auto memory = std::make_unique<char[]>(size);
  stack_t ours = {};
  ours.ss_sp = memory.get();
  ours.ss_size = size;
  if (sigaltstack(&ours, nullptr) != 0) return;
  t_signalStack = memory.release();
  pthread_setspecific(g_signalStackKey, t_signalStack);
}

// Once per thread, on its first guard: the stack for its faults, and a look whether the program
// replaced our handlers since (it can where it loaded us after it started).
[[gnu::noinline]] void PrepareThread() {
  InstallSignalStack();
  os2signals::ReclaimFaultSignals();
  t_threadReady = true;
}

ULONG ExceptionNumber(int signalNumber, int code) {
  switch (signalNumber) {
    case SIGILL:
      return XCPT_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      if (code == FPE_INTDIV) return XCPT_INTEGER_DIVIDE_BY_ZERO;
      if (code == FPE_INTOVF) return XCPT_INTEGER_OVERFLOW;
      return XCPT_FLOAT_INVALID_OPERATION;
    default:
      return XCPT_ACCESS_VIOLATION;
  }
}

// Pushes a frame on entry and pops it on every way out.
class GuardScope {
 public:
  explicit GuardScope(GuardFrame& frame) : frame_(frame) {
    if (!t_threadReady) PrepareThread();
    frame_.outer = t_innermost;
    t_innermost = &frame_;
  }
  ~GuardScope() { t_innermost = frame_.outer; }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  GuardFrame& frame_;
};

// A write past a file-size limit fails with EFBIG instead of raising SIGXFSZ (DosWrite reports a
// full disk), and one into a pipe whose reader has gone with EPIPE instead of raising SIGPIPE
// (DosWrite reports ERROR_BROKEN_PIPE; Dravinel's report into a closed pipe goes on so).
[[maybe_unused]] const bool g_writeSignalsIgnored = [] {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  return sigaction(SIGXFSZ, &ignore, nullptr) == 0 && sigaction(SIGPIPE, &ignore, nullptr) == 0;
}();

}  // namespace

void os2signals::TakeGuardedFault(int signalNumber, const siginfo_t& info) {
  GuardFrame* frame = t_innermost;
  if (frame == nullptr) return;
  frame->exception = ExceptionNumber(signalNumber, info.si_code);
  siglongjmp(frame->jump, 1);
}

APIRET Os2RunGuarded(void (*routine)(void*), void* context, PULONG exceptionNumber) {
  GuardFrame frame;
  GuardScope scope(frame);
  // The handler blocks nothing, so a fault leaves the mask as the routine had it, as a return
  // would: no mask is saved here.
  if (sigsetjmp(frame.jump, 0) != 0) {
    if (exceptionNumber != nullptr) *exceptionNumber = frame.exception;
    return ERROR_PROTECTION_VIOLATION;
  }
  routine(context);
  return NO_ERROR;
}

void Os2RaiseException(ULONG exceptionNumber) {
  GuardFrame* frame = t_innermost;
  if (frame == nullptr) std::abort();
  frame->exception = exceptionNumber;
  siglongjmp(frame->jump, 1);
}
