// What a page with many plug-in instances costs the window layer: opening it (its window and one
// child window per instance) and closing it, per instance, at 100 and at 20,000 instances.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/os2/pmwin.h"

namespace {

MRESULT InstanceProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

const bool g_registered = [] {
  return WinRegisterClass(1, "BenchPage", InstanceProcedure, 0, 0) &&
         WinRegisterClass(1, "BenchInstance", InstanceProcedure, 0, 0);
}();

struct Page {
  HWND window = NULLHANDLE;
  std::vector<HWND> instances;  // in document order
};

// The page's window, and a window for each instance that the page owns, each the newest on top.
Page OpenPage(int instances) {
  Page page;
  page.window = WinCreateWindow(HWND_DESKTOP, "BenchPage", "", WS_VISIBLE, 0, 0, 800, 600,
                                NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  for (int i = 0; i < instances; ++i) {
    page.instances.push_back(WinCreateWindow(page.window, "BenchInstance", "", WS_VISIBLE, 0, 0, 20,
                                             20, page.window, HWND_TOP, ULONG(i + 2), nullptr,
                                             nullptr));
  }
  return page;
}

void OpenAPage(benchmark::State& state) {
  int instances = int(state.range(0));
  for (auto _ : state) {
    Page page = OpenPage(instances);
    state.PauseTiming();
    WinDestroyWindow(page.window);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * instances);
}
BENCHMARK(OpenAPage)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);

// Closing the page: each instance's window goes first, in document order as the browser destroys
// the instances, then the page's own.
void CloseAPage(benchmark::State& state) {
  int instances = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Page page = OpenPage(instances);
    state.ResumeTiming();
    for (HWND window : page.instances) WinDestroyWindow(window);
    WinDestroyWindow(page.window);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * instances);
}
BENCHMARK(CloseAPage)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
