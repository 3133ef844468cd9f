#include "frontdoor/clock_pump.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "frontdoor/door.h"
#include "platform/os2/pmext.h"

namespace frontdoor {
namespace {

// After a stall (a debugger, a suspended machine) the clock catches up at most this far, so that
// one tick does not replay a flood of timer messages.
constexpr long long kLongestStep = 1000;

void AdvanceClockToNow() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last = Clock::now();
  long long passed =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last).count();
  if (passed <= 0) return;
  last += std::chrono::milliseconds(passed);
  Os2AdvanceClock(ULONG(std::min(passed, kLongestStep)));
}

bool SamePicture(const Os2Image& a, const Os2Image& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

void TimerTick(NPP npp, uint32_t) {
  if (DoorInstance* instance = DoorInstance::OfEngine(npp)) Pump(*instance);
}

// The instances the ticking thread serves. The thread reads only which instance carries its
// calls; the instances themselves are touched on the engine's thread alone.
struct Ticker {
  std::mutex lock;
  std::vector<DoorInstance*> instances;
  bool running = false;
};

Ticker& TheTicker() {
  // Never destroyed: the thread may still run while the process ends.
  static Ticker* ticker = new Ticker;
  return *ticker;
}

// On the engine's thread, asked for by the ticking thread.
void ThreadTick(void*) {
  std::vector<DoorInstance*> instances;
  {
    std::lock_guard<std::mutex> hold(TheTicker().lock);
    instances = TheTicker().instances;
  }
  for (DoorInstance* instance : instances) Pump(*instance);
}

void TickForever() {
  Ticker& ticker = TheTicker();
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPumpPeriod));
    std::lock_guard<std::mutex> hold(ticker.lock);
    // The engine drops a call whose instance has gone before it runs.
    if (!ticker.instances.empty())
      TheDoor().engine.pluginthreadasynccall(ticker.instances.front()->engineInstance, &ThreadTick,
                                             nullptr);
  }
}

}  // namespace

void StartClockPump(DoorInstance& instance) {
  const engine::NPNetscapeFuncs& engine = TheDoor().engine;
  if (engine.scheduletimer != nullptr) {
    instance.timer = engine.scheduletimer(instance.engineInstance, kPumpPeriod, true, &TimerTick);
    return;
  }
  if (engine.pluginthreadasynccall == nullptr) return;
  Ticker& ticker = TheTicker();
  std::lock_guard<std::mutex> hold(ticker.lock);
  ticker.instances.push_back(&instance);
  if (!ticker.running) {
    std::thread(TickForever).detach();
    ticker.running = true;
  }
}

void StopClockPump(DoorInstance& instance) {
  const engine::NPNetscapeFuncs& engine = TheDoor().engine;
  if (instance.timer != 0 && engine.unscheduletimer != nullptr) {
    engine.unscheduletimer(instance.engineInstance, instance.timer);
    instance.timer = 0;
  }
  Ticker& ticker = TheTicker();
  std::lock_guard<std::mutex> hold(ticker.lock);
  std::erase(ticker.instances, &instance);
}

void Pump(DoorInstance& instance) {
  AdvanceClockToNow();
  Os2DispatchPending();
  if (instance.window == NULLHANDLE) return;
  Os2Image picture = Os2RenderWindow(instance.window);
  if (SamePicture(picture, instance.shown)) return;
  instance.shown = std::move(picture);
  const engine::NPNetscapeFuncs& engine = TheDoor().engine;
  if (engine.invalidaterect == nullptr) return;
  NPRect whole{0, 0, uint16_t(instance.shown.height), uint16_t(instance.shown.width)};
  engine.invalidaterect(instance.engineInstance, &whole);
}

}  // namespace frontdoor
