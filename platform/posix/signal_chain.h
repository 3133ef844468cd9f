// The fault signals (segmentation, bus error, illegal instruction, arithmetic) belong to the
// platform for the whole process. Our handler decides first whether a fault belongs to a guarded
// call; every other fault goes on to the handler that anyone else installed, before or after us,
// or to the default action.
#pragma once

#include <signal.h>

namespace os2signals {

// Takes a fault that belongs to a guarded call on this thread: it does not return then. Returns
// when no guard is active, and the fault goes on down the chain.
void TakeGuardedFault(int signalNumber, const siginfo_t& info);

// Puts our handler back where someone replaced it through the C library directly (where the
// platform was loaded after the program started, its own sigaction does not win the symbol
// look-up), chaining the replacement behind ours. Costs system calls: only for points that are
// not per call, such as a module load.
void ReclaimFaultSignals();

}  // namespace os2signals
