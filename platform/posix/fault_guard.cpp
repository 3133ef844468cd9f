// The platform's signal handling (besides the Win32 host's pipe, which holds SIGPIPE back around
// its own writes for callers that set it back to its default).
// - The fault guard: faults raised inside foreign code become error results, in the manner of an
//   OS/2 exception handler. The handlers stay installed once a guard has run, so that a guard
//   costs no system call; a fault outside every guard goes to the handler we replaced.
// - Writes: the two signals a write can raise are ignored for the whole process from the moment
//   the library is loaded, so that a write fails with an error result instead of ending the
//   process, as on OS/2.
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/os2/os2ext.h"

namespace {

constexpr std::array<int, 4> kFaultSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

struct GuardFrame {
  sigjmp_buf jump;
  GuardFrame* outer = nullptr;
  volatile ULONG exception = 0;
};

// The handler reads only this trivially destructible pointer, so no thread-local initialisation
// runs inside a signal handler.
thread_local GuardFrame* t_innermost __attribute__((tls_model("initial-exec"))) = nullptr;

// What the guard's handlers replaced, for the whole process: a fault outside every guard, on any
// thread, is handed back to it. Written once, under the lock, before our handlers go in.
struct SavedDisposition {
  std::array<struct sigaction, kFaultSignals.size()> actions{};
};
SavedDisposition g_saved;
std::mutex g_installLock;

// A fault caused by a stack overflow in foreign code needs a stack of its own to be handled on.
// Each thread that enters a guard gets one; it is taken out of use before its memory goes with the
// thread.
class SignalStack {
 public:
  SignalStack() = default;
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;
  ~SignalStack() {
    if (!installed_) return;
    stack_t current = {};
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory_.get()) {
      stack_t disabled = {};
      disabled.ss_flags = SS_DISABLE;
      sigaltstack(&disabled, nullptr);
    }
  }

  void Install() {
    if (memory_) return;
    long minimum = sysconf(_SC_MINSIGSTKSZ);
    size_t size = std::max<size_t>(size_t(64 * 1024), minimum > 0 ? size_t(minimum) * 4 : 0);
    memory_ = std::make_unique<char[]>(size);
    stack_t ours = {};
    ours.ss_sp = memory_.get();
    ours.ss_size = size;
    installed_ = sigaltstack(&ours, nullptr) == 0;
  }

 private:
  std::unique_ptr<char[]> memory_;
  bool installed_ = false;
};

thread_local SignalStack t_signalStack;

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

void OnFault(int signalNumber, siginfo_t* info, void*) {
  GuardFrame* frame = t_innermost;
  if (frame == nullptr) {
    // Not ours: the replaced handler (or the default action) takes the fault as it would
    // without us. A fault caused by an instruction happens again on return; a sent one is sent
    // again.
    for (size_t i = 0; i < kFaultSignals.size(); ++i) {
      if (kFaultSignals[i] == signalNumber) sigaction(signalNumber, &g_saved.actions[i], nullptr);
    }
    if (info->si_code <= 0) raise(signalNumber);
    return;
  }
  frame->exception = ExceptionNumber(signalNumber, info->si_code);
  siglongjmp(frame->jump, 1);
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == OnFault;
}

// Installs the handlers where they are not in place; someone else may have replaced them since.
// Only what was there before is saved, never our own handler.
void InstallHandlers() {
  std::lock_guard<std::mutex> lock(g_installLock);
  struct sigaction action = {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kFaultSignals.size(); ++i) {
    struct sigaction current = {};
    if (sigaction(kFaultSignals[i], nullptr, &current) == 0 && IsOurs(current)) continue;
    sigaction(kFaultSignals[i], &action, &g_saved.actions[i]);
  }
}

// One system call when the handlers are in place, which is nearly always.
void EnsureHandlers() {
  t_signalStack.Install();
  struct sigaction current = {};
  if (sigaction(SIGSEGV, nullptr, &current) == 0 && IsOurs(current)) return;
  InstallHandlers();
}

// Pushes a frame on entry and pops it on every way out.
class GuardScope {
 public:
  explicit GuardScope(GuardFrame& frame) : frame_(frame) {
    frame_.outer = t_innermost;
    if (frame_.outer == nullptr) EnsureHandlers();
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

APIRET Os2RunGuarded(void (*routine)(void*), void* context, PULONG exceptionNumber) {
  GuardFrame frame;
  GuardScope scope(frame);
  // The handlers block nothing (SA_NODEFER), so there is no signal mask to restore.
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
