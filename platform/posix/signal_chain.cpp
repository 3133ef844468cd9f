// Signal chaining for the fault signals. Where the platform is linked at start-up (every program
// and module of ours), its `sigaction` and `signal` come before the C library's in the process's
// symbol look-up: a handler that anyone installs later is recorded and runs behind ours, and the
// caller sees what it would see without us. Where the platform is loaded later into a program
// that did not link it, those two do not win; our handler still goes in when the library is
// loaded, and ReclaimFaultSignals puts it back at module loads if the program replaced it. The
// guarded call itself never checks: a check per call is a system call per call.
#include "platform/posix/signal_chain.h"

#include <dlfcn.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <cstdlib>

namespace os2signals {
namespace {

constexpr std::array<int, 4> kFaultSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

int SlotOf(int signalNumber) {
  for (size_t i = 0; i < kFaultSignals.size(); ++i) {
    if (kFaultSignals[i] == signalNumber) return int(i);
  }
  return -1;
}

using SigactionFunction = int (*)(int, const struct sigaction*, struct sigaction*);
using SignalFunction = sighandler_t (*)(int, sighandler_t);

// The C library's own functions: behind ours in the look-up order, or before it where a program
// loaded the C library ahead of us (then ours do not win the look-up either).
template <typename Function>
Function Next(const char* name) {
  void* next = dlsym(RTLD_NEXT, name);
  if (next == nullptr) {
    if (void* library = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD)) {
      next = dlsym(library, name);
      dlclose(library);
    }
  }
  if (next == nullptr) std::abort();
  return reinterpret_cast<Function>(next);
}
SigactionFunction RealSigaction() {
  static const SigactionFunction real = Next<SigactionFunction>("sigaction");
  return real;
}
SignalFunction RealSignal() {
  static const SignalFunction real = Next<SignalFunction>("signal");
  return real;
}

// Only writers take it: one short critical section, never held across a call.
class SpinLock {
 public:
  SpinLock() {
    while (busy_.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~SpinLock() { busy_.clear(std::memory_order_release); }
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

 private:
  static std::atomic_flag busy_;
};
std::atomic_flag SpinLock::busy_ = ATOMIC_FLAG_INIT;

// The handler chained behind ours for one signal. A writer fills the copy not in use and then
// publishes it, so that the handler, which cannot take a lock, reads a whole one.
class ChainedAction {
 public:
  struct sigaction Read() const {
    return copies_[current_.load(std::memory_order_acquire)];
  }
  void Write(const struct sigaction& action) {
    int next = 1 - current_.load(std::memory_order_relaxed);
    copies_[next] = action;
    current_.store(next, std::memory_order_release);
  }

 private:
  std::array<struct sigaction, 2> copies_{};
  std::atomic<int> current_{0};
};
std::array<ChainedAction, kFaultSignals.size()> g_chained;

enum class Ownership { kNotYet, kOwned, kGivenBack };
std::atomic<Ownership> g_ownership{Ownership::kNotYet};

void OnFault(int signalNumber, siginfo_t* info, void* context);

struct sigaction OurAction() {
  struct sigaction ours = {};
  ours.sa_sigaction = OnFault;
  // Nothing is blocked while it runs, so a guard left by a jump has no signal mask to restore
  // and saves none on entry.
  ours.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&ours.sa_mask);
  return ours;
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == OnFault;
}

bool IsDefaultOrIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 &&
         (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN);
}

// Installs ours in front of whatever is there, once. Called with the lock held.
void TakeOwnershipLocked() {
  if (g_ownership.load(std::memory_order_relaxed) != Ownership::kNotYet) return;
  const struct sigaction ours = OurAction();
  for (size_t i = 0; i < kFaultSignals.size(); ++i) {
    struct sigaction previous = {};
    if (RealSigaction()(kFaultSignals[i], &ours, &previous) == 0 && !IsOurs(previous))
      g_chained[i].Write(previous);
  }
  g_ownership.store(Ownership::kOwned, std::memory_order_release);
}

// The fault is not a guarded call's: it goes where it would go without us.
void PassOn(int signalNumber, int slot, siginfo_t* info, void* context) {
  struct sigaction chained = g_chained[size_t(slot)].Read();
  bool sent = info->si_code <= 0;
  if (IsDefaultOrIgnored(chained)) {
    if (chained.sa_handler == SIG_IGN && sent) return;
    // The default action, as the kernel takes it even for an ignored fault: a fault caused by an
    // instruction happens again on return, a sent one is sent again.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    RealSigaction()(signalNumber, &byDefault, nullptr);
    if (sent) raise(signalNumber);
    return;
  }
  if ((chained.sa_flags & SA_RESETHAND) != 0) {
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    g_chained[size_t(slot)].Write(byDefault);
  }
  // The mask the handler asked for, as the kernel would have set it.
  sigset_t mask = chained.sa_mask;
  if ((chained.sa_flags & SA_NODEFER) == 0) sigaddset(&mask, signalNumber);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &mask, &before);
  if ((chained.sa_flags & SA_SIGINFO) != 0) {
    chained.sa_sigaction(signalNumber, info, context);
  } else {
    chained.sa_handler(signalNumber);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void OnFault(int signalNumber, siginfo_t* info, void* context) {
  TakeGuardedFault(signalNumber, *info);
  int slot = SlotOf(signalNumber);
  if (slot >= 0) PassOn(signalNumber, slot, info, context);
}

// Ours goes in when the library is loaded; the handlers that were there are chained.
[[maybe_unused]] const bool g_owned = [] {
  SpinLock lock;
  TakeOwnershipLocked();
  return true;
}();

// A library loaded by a program can be unloaded again: the handlers go back to what they would
// be without us before our code goes.
struct GiveBackAtUnload {
  ~GiveBackAtUnload() {
    SpinLock lock;
    if (g_ownership.load(std::memory_order_relaxed) != Ownership::kOwned) return;
    for (size_t i = 0; i < kFaultSignals.size(); ++i) {
      struct sigaction current = {};
      if (RealSigaction()(kFaultSignals[i], nullptr, &current) != 0 || !IsOurs(current)) continue;
      struct sigaction chained = g_chained[i].Read();
      RealSigaction()(kFaultSignals[i], &chained, nullptr);
    }
    g_ownership.store(Ownership::kGivenBack, std::memory_order_release);
  }
} g_giveBackAtUnload;

// What a sigaction call on one of our signals does while we own it: the caller's handler is
// recorded behind ours, and the caller is told what is recorded.
int RecordAction(int slot, const struct sigaction* action, struct sigaction* previous) {
  SpinLock lock;
  TakeOwnershipLocked();
  if (g_ownership.load(std::memory_order_relaxed) != Ownership::kOwned) return -1;
  if (previous != nullptr) *previous = g_chained[size_t(slot)].Read();
  if (action != nullptr) g_chained[size_t(slot)].Write(*action);
  return 0;
}

}  // namespace

void ReclaimFaultSignals() {
  SpinLock lock;
  TakeOwnershipLocked();
  if (g_ownership.load(std::memory_order_relaxed) != Ownership::kOwned) return;
  const struct sigaction ours = OurAction();
  for (size_t i = 0; i < kFaultSignals.size(); ++i) {
    struct sigaction current = {};
    if (RealSigaction()(kFaultSignals[i], nullptr, &current) != 0 || IsOurs(current)) continue;
    g_chained[i].Write(current);
    RealSigaction()(kFaultSignals[i], &ours, nullptr);
  }
}

}  // namespace os2signals

using namespace os2signals;

// The process's own sigaction and signal, in front of the C library's.
extern "C" __attribute__((visibility("default"))) int sigaction(int signalNumber,
                                                                const struct sigaction* action,
                                                                struct sigaction* previous) {
  int slot = SlotOf(signalNumber);
  if (slot < 0 || g_ownership.load(std::memory_order_acquire) == Ownership::kGivenBack ||
      RecordAction(slot, action, previous) != 0)
    return RealSigaction()(signalNumber, action, previous);
  return 0;
}

extern "C" __attribute__((visibility("default"))) sighandler_t signal(int signalNumber,
                                                                      sighandler_t handler) {
  int slot = SlotOf(signalNumber);
  if (slot < 0 || g_ownership.load(std::memory_order_acquire) == Ownership::kGivenBack)
    return RealSignal()(signalNumber, handler);
  // The C library's signal keeps the handler installed and restarts interrupted calls.
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  struct sigaction previous = {};
  if (RecordAction(slot, &action, &previous) != 0) return RealSignal()(signalNumber, handler);
  // The C library keeps the two kinds of handler in one place, as its signal returns them.
  return previous.sa_handler;
}
