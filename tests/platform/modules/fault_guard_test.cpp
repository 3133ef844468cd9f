// The fault guard: each kind of fault becomes an error result with its exception number, guards
// nest, the previous handlers come back, and a fault outside any guard still ends the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/os2/os2ext.h"

namespace {

void AccessViolation() {
  volatile int* volatile address = reinterpret_cast<volatile int*>(uintptr_t(16));
  *address = 1;
}

// Touching a mapped page of a file beyond the file's end.
void BusError() {
  std::FILE* file = std::tmpfile();
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fileno(file), 0);
  std::fclose(file);
  if (page == MAP_FAILED) return;
  volatile char value = *static_cast<volatile char*>(page);
  (void)value;
}

void IllegalInstruction() {
  __builtin_trap();
}

__attribute__((no_sanitize("undefined"))) void DivideByZero() {
  volatile int dividend = 1;
  volatile int divisor = 0;
  volatile int quotient = dividend / divisor;
  (void)quotient;
}

// Deep enough to exhaust any stack; the handler then needs a stack of its own.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = char(depth);
  if (depth == -1) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

void StackOverflow() {
  Recurse(0);
}

struct FaultCase {
  const char* description;
  void (*fault)();
  ULONG exception;
};

TEST(FaultGuardTest, EachKindOfFaultBecomesAnErrorWithItsExceptionNumber) {
  const std::vector<FaultCase> cases = {
      {"access violation", AccessViolation, XCPT_ACCESS_VIOLATION},
      {"bus error", BusError, XCPT_ACCESS_VIOLATION},
      {"illegal instruction", IllegalInstruction, XCPT_ILLEGAL_INSTRUCTION},
      {"integer division by zero", DivideByZero, XCPT_INTEGER_DIVIDE_BY_ZERO},
      {"stack overflow", StackOverflow, XCPT_ACCESS_VIOLATION},
  };
  for (const FaultCase& test : cases) {
    ULONG exception = 0;
    EXPECT_EQ(RunGuarded(test.fault, &exception), ULONG(ERROR_PROTECTION_VIOLATION))
        << test.description;
    EXPECT_EQ(exception, test.exception) << test.description;
  }
}

TEST(FaultGuardTest, RoutineWithoutFaultRunsToItsEnd) {
  int runs = 0;
  EXPECT_EQ(RunGuarded([&] { ++runs; }), ULONG(NO_ERROR));
  EXPECT_EQ(runs, 1);
}

TEST(FaultGuardTest, InnerGuardCatchesItsFaultAndOuterGuardGoesOn) {
  APIRET inner = NO_ERROR;
  bool outerWentOn = false;
  APIRET outer = RunGuarded([&] {
    inner = RunGuarded(AccessViolation);
    outerWentOn = true;
  });
  EXPECT_EQ(inner, ULONG(ERROR_PROTECTION_VIOLATION));
  EXPECT_TRUE(outerWentOn);
  EXPECT_EQ(outer, ULONG(NO_ERROR));

  ULONG exception = 0;
  outer = RunGuarded(
      [&] {
        inner = RunGuarded([] {});
        IllegalInstruction();
      },
      &exception);
  EXPECT_EQ(inner, ULONG(NO_ERROR));
  EXPECT_EQ(outer, ULONG(ERROR_PROTECTION_VIOLATION));
  EXPECT_EQ(exception, XCPT_ILLEGAL_INSTRUCTION);
}

// Threads other than the first to use a guard: each catches its own faults, with a stack of its
// own for an overflow, while the other threads' guards stay in place.
TEST(FaultGuardTest, GuardsWorkOnEveryThreadAtOnce) {
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  std::vector<APIRET> results(kThreads * 2, NO_ERROR);
  std::vector<ULONG> exceptions(kThreads * 2, 0);
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      results[2 * i] = RunGuarded(i % 2 == 0 ? StackOverflow : AccessViolation, &exceptions[2 * i]);
      // A guard nested in a routine that was itself started under a guard.
      RunGuarded([&] { results[2 * i + 1] = RunGuarded(DivideByZero, &exceptions[2 * i + 1]); });
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads * 2; ++i) {
    SCOPED_TRACE("guard " + std::to_string(i));
    EXPECT_EQ(results[i], ULONG(ERROR_PROTECTION_VIOLATION));
    EXPECT_EQ(exceptions[i], i % 2 == 1 ? XCPT_INTEGER_DIVIDE_BY_ZERO : XCPT_ACCESS_VIOLATION);
  }
  // The first thread's guard still works after the others ended.
  EXPECT_EQ(RunGuarded(AccessViolation), ULONG(ERROR_PROTECTION_VIOLATION));
}

volatile sig_atomic_t markerCalls = 0;
void MarkerHandler(int) {
  markerCalls = markerCalls + 1;
}

TEST(FaultGuardTest, FaultsOutsideTheGuardsGoToTheHandlerTheyReplaced) {
  struct sigaction marker = {};
  marker.sa_handler = MarkerHandler;
  struct sigaction previous = {};
  ASSERT_EQ(sigaction(SIGSEGV, &marker, &previous), 0);
  markerCalls = 0;
  EXPECT_EQ(RunGuarded([] { RunGuarded(AccessViolation); }), ULONG(NO_ERROR));
  raise(SIGSEGV);
  EXPECT_EQ(markerCalls, 1);
  // Replaced again by someone else, the guard puts its handlers back in place.
  EXPECT_EQ(RunGuarded(AccessViolation), ULONG(ERROR_PROTECTION_VIOLATION));
  sigaction(SIGSEGV, &previous, nullptr);
}

TEST(FaultGuardDeathTest, FaultAfterTheGuardsEndedEndsTheProcess) {
  EXPECT_EXIT(
      {
        RunGuarded(AccessViolation);
        AccessViolation();
      },
      testing::KilledBySignal(SIGSEGV), "");
}

TEST(FaultGuardDeathTest, FaultOnAThreadWithoutAGuardEndsTheProcess) {
  EXPECT_EXIT(
      {
        RunGuarded([] { std::thread(AccessViolation).join(); });
        std::exit(0);
      },
      testing::KilledBySignal(SIGSEGV), "");
}

}  // namespace
