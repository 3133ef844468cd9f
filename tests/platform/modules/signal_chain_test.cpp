// Signal chaining: a fault handler that someone installs after the platform keeps getting its own
// faults, and a guarded call keeps getting its own, whichever way and in whichever order the
// handlers go in.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <setjmp.h>
#include <signal.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace {

void AccessViolation() {
  volatile int* volatile address = reinterpret_cast<volatile int*>(uintptr_t(16));
  *address = 1;
}

// A foreign handler as a library would have one: it counts its faults and leaves a real one by a
// jump to where its owner was.
volatile sig_atomic_t foreignCalls = 0;
sigjmp_buf foreignEscape;
volatile sig_atomic_t escapeArmed = 0;
void ForeignHandler(int) {
  foreignCalls = foreignCalls + 1;
  if (escapeArmed) siglongjmp(foreignEscape, 1);
}
void ForeignInfoHandler(int signalNumber, siginfo_t*, void*) {
  ForeignHandler(signalNumber);
}

// The C library's own sigaction, as a program that loaded the platform after it started reaches
// it: past the platform's.
int LibrarySigaction(int signalNumber, const struct sigaction* action, struct sigaction* previous) {
  using Function = int (*)(int, const struct sigaction*, struct sigaction*);
  void* library = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  auto function = reinterpret_cast<Function>(dlsym(library, "sigaction"));
  int result = function(signalNumber, action, previous);
  dlclose(library);
  return result;
}

struct sigaction InfoAction() {
  struct sigaction action = {};
  action.sa_sigaction = ForeignInfoHandler;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  return action;
}

// One way to put the foreign handler in; each returns what undoes it.
struct Installer {
  const char* description;
  std::function<std::function<void()>()> install;
};

std::vector<Installer> Installers() {
  return {
      {"sigaction",
       [] {
         struct sigaction action = InfoAction();
         auto previous = std::make_shared<struct sigaction>();
         sigaction(SIGSEGV, &action, previous.get());
         return std::function<void()>([previous] { sigaction(SIGSEGV, previous.get(), nullptr); });
       }},
      {"signal",
       [] {
         sighandler_t previous = signal(SIGSEGV, ForeignHandler);
         return std::function<void()>([previous] { signal(SIGSEGV, previous); });
       }},
      // Not seen by the platform until its next look, which a module load makes.
      {"the C library's sigaction, then a module load",
       [] {
         struct sigaction action = InfoAction();
         auto previous = std::make_shared<struct sigaction>();
         LibrarySigaction(SIGSEGV, &action, previous.get());
         HMODULE module = NULLHANDLE;
         char failed[CCHMAXPATH];
         EXPECT_NE(DosLoadModule(failed, sizeof failed, "/nonexistent/NOMODULE.DLL", &module),
                   ULONG(NO_ERROR));
         return std::function<void()>([previous] { sigaction(SIGSEGV, previous.get(), nullptr); });
       }},
  };
}

// A fault outside every guard, real or sent, reaches the foreign handler.
int ForeignFaultsReached() {
  foreignCalls = 0;
  escapeArmed = 1;
  if (sigsetjmp(foreignEscape, 1) == 0) AccessViolation();
  escapeArmed = 0;
  raise(SIGSEGV);
  return foreignCalls;
}

TEST(SignalChainTest, ForeignHandlerAndGuardsEachKeepTheirFaultsInEveryOrder) {
  for (const Installer& installer : Installers()) {
    SCOPED_TRACE(installer.description);
    // Installed after guards ran on this thread: the guards' handler was in place already.
    EXPECT_EQ(RunGuarded([] {}), ULONG(NO_ERROR));
    std::function<void()> undo = installer.install();
    foreignCalls = 0;
    EXPECT_EQ(RunGuarded(AccessViolation), ULONG(ERROR_PROTECTION_VIOLATION));
    EXPECT_EQ(foreignCalls, 0);
    EXPECT_EQ(ForeignFaultsReached(), 2);
    // A thread whose first guard comes after the foreign handler.
    std::thread([] {
      foreignCalls = 0;
      EXPECT_EQ(RunGuarded(AccessViolation), ULONG(ERROR_PROTECTION_VIOLATION));
      EXPECT_EQ(foreignCalls, 0);
      EXPECT_EQ(ForeignFaultsReached(), 2);
    }).join();
    // Installed from inside a guarded call, as a hosted module's code would.
    undo();
    EXPECT_EQ(RunGuarded([&] { undo = installer.install(); }), ULONG(NO_ERROR));
    EXPECT_EQ(RunGuarded(AccessViolation), ULONG(ERROR_PROTECTION_VIOLATION));
    EXPECT_EQ(ForeignFaultsReached(), 2);
    undo();
  }
}

volatile sig_atomic_t firstCalls = 0;
struct sigaction firstsPrevious;
void FirstHandler(int) {
  firstCalls = firstCalls + 1;
}
// A second library chains to the handler it found, as runtimes do.
struct sigaction secondsPrevious;
void SecondHandler(int signalNumber, siginfo_t* info, void* context) {
  foreignCalls = foreignCalls + 1;
  if ((secondsPrevious.sa_flags & SA_SIGINFO) != 0) {
    secondsPrevious.sa_sigaction(signalNumber, info, context);
  } else if (secondsPrevious.sa_handler != SIG_DFL && secondsPrevious.sa_handler != SIG_IGN) {
    secondsPrevious.sa_handler(signalNumber);
  }
}

// Each caller is told the handler it would find without the platform.
TEST(SignalChainTest, CallersSeeTheHandlersTheyInstalledAndTheirChainsHold) {
  struct sigaction first = {};
  first.sa_handler = FirstHandler;
  ASSERT_EQ(sigaction(SIGSEGV, &first, &firstsPrevious), 0);
  struct sigaction second = {};
  second.sa_sigaction = SecondHandler;
  second.sa_flags = SA_SIGINFO;
  ASSERT_EQ(sigaction(SIGSEGV, &second, &secondsPrevious), 0);
  EXPECT_EQ(secondsPrevious.sa_handler, FirstHandler);
  struct sigaction current = {};
  ASSERT_EQ(sigaction(SIGSEGV, nullptr, &current), 0);
  EXPECT_EQ(current.sa_sigaction, SecondHandler);

  firstCalls = 0;
  foreignCalls = 0;
  EXPECT_EQ(RunGuarded(AccessViolation), ULONG(ERROR_PROTECTION_VIOLATION));
  raise(SIGSEGV);
  EXPECT_EQ(foreignCalls, 1);
  EXPECT_EQ(firstCalls, 1);

  sighandler_t replaced = signal(SIGSEGV, SIG_DFL);
  EXPECT_EQ(reinterpret_cast<void*>(replaced), reinterpret_cast<void*>(SecondHandler));
  ASSERT_EQ(sigaction(SIGSEGV, &firstsPrevious, nullptr), 0);
  // Signals that are not the platform's go to the C library as they are.
  sighandler_t previous = signal(SIGUSR1, ForeignHandler);
  foreignCalls = 0;
  raise(SIGUSR1);
  EXPECT_EQ(foreignCalls, 1);
  signal(SIGUSR1, previous);
}

// With the default action asked for again, a fault outside the guards ends the process; one that
// a program ignores does too, as the kernel has it for a fault that an instruction caused.
TEST(SignalChainDeathTest, DefaultOrIgnoredFaultOutsideTheGuardsEndsTheProcess) {
  for (sighandler_t disposition : {SIG_DFL, SIG_IGN}) {
    EXPECT_EXIT(
        {
          signal(SIGSEGV, ForeignHandler);
          signal(SIGSEGV, disposition);
          RunGuarded(AccessViolation);
          AccessViolation();
        },
        testing::KilledBySignal(SIGSEGV), "");
  }
}

}  // namespace
