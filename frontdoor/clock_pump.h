// The PM clock and message queue run on the engine's thread, driven by the engine: by a timer of
// the engine's where it offers one, else by a ticking thread of ours that asks the engine to call
// back on its own thread. A window whose picture changed asks the engine to repaint it.
#pragma once

#include "frontdoor/door_instance.h"

namespace frontdoor {

// The period of the ticks: a quarter of the plug-in window's 200 ms animation step.
constexpr uint32_t kPumpPeriod = 50;

// The instance takes part in the ticks from now on, until it is stopped.
void StartClockPump(DoorInstance& instance);
void StopClockPump(DoorInstance& instance);

// Brings the PM clock up to the real time passed, dispatches what is queued, and asks the engine
// to repaint the instance's window when its picture differs from the one last shown.
void Pump(DoorInstance& instance);

}  // namespace frontdoor
