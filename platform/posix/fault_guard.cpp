// The fault guard: faults raised inside foreign code become error results, in the manner of an
// OS/2 exception handler. Handlers are installed only while the outermost guard runs.
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>

#include "os2/os2ext.h"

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

// What the outermost guard replaced, put back when it ends.
struct SavedDisposition {
  std::array<struct sigaction, kFaultSignals.size()> actions{};
  stack_t stack{};
  bool stackInstalled = false;
};

// A fault caused by a stack overflow in foreign code needs a stack of its own to be handled on.
struct SignalStack {
  std::unique_ptr<char[]> memory;
  size_t size = 0;
};

thread_local SavedDisposition t_saved;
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
    // A fault on a thread without a guard: the process ends as it would without us.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signalNumber, &fallback, nullptr);
    raise(signalNumber);
    return;
  }
  frame->exception = ExceptionNumber(signalNumber, info->si_code);
  siglongjmp(frame->jump, 1);
}

void InstallSignalStack() {
  if (!t_signalStack.memory) {
    long minimum = sysconf(_SC_MINSIGSTKSZ);
    t_signalStack.size = std::max<size_t>(size_t(64 * 1024), minimum > 0 ? size_t(minimum) * 4 : 0);
    t_signalStack.memory = std::make_unique<char[]>(t_signalStack.size);
  }
  stack_t ours = {};
  ours.ss_sp = t_signalStack.memory.get();
  ours.ss_size = t_signalStack.size;
  t_saved.stackInstalled = sigaltstack(&ours, &t_saved.stack) == 0;
}

void InstallHandlers() {
  InstallSignalStack();
  struct sigaction action = {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kFaultSignals.size(); ++i)
    sigaction(kFaultSignals[i], &action, &t_saved.actions[i]);
}

void RestoreHandlers() {
  for (size_t i = 0; i < kFaultSignals.size(); ++i)
    sigaction(kFaultSignals[i], &t_saved.actions[i], nullptr);
  if (t_saved.stackInstalled) sigaltstack(&t_saved.stack, nullptr);
}

// Pushes a frame on entry and pops it on every way out, installing the handlers around the
// outermost frame.
class GuardScope {
 public:
  explicit GuardScope(GuardFrame& frame) : frame_(frame) {
    frame_.outer = t_innermost;
    if (frame_.outer == nullptr) InstallHandlers();
    t_innermost = &frame_;
  }
  ~GuardScope() {
    t_innermost = frame_.outer;
    if (frame_.outer == nullptr) RestoreHandlers();
  }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  GuardFrame& frame_;
};

}  // namespace

APIRET Os2RunGuarded(void (*routine)(void*), void* context, PULONG exceptionNumber) {
  GuardFrame frame;
  GuardScope scope(frame);
  if (sigsetjmp(frame.jump, 1) != 0) {
    if (exceptionNumber != nullptr) *exceptionNumber = frame.exception;
    return ERROR_PROTECTION_VIOLATION;
  }
  routine(context);
  return NO_ERROR;
}
