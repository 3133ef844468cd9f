// What hosting a Win32 plug-in under Wine costs per call: a forwarded NPP_Write of 1 KiB to a PE
// plug-in, the same call to an ELF plug-in in the process, and the bare round trip of the same
// bytes over the same pipe; and how long Wine takes to start a host once its prefix exists.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "npapi/npapi.h"
#include "platform/os2/doscalls.h"
#include "platform/posix/pe_host.h"

namespace {

constexpr int32_t kChunk = 1024;

void* MemAlloc(uint32_t size) {
  return std::malloc(size);
}
void MemFree(void* memory) {
  std::free(memory);
}
void Status(NPP, const char*) {}

NPNetscapeFuncs BrowserTable() {
  NPNetscapeFuncs browser{};
  browser.size = sizeof browser;
  browser.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  browser.memalloc = MemAlloc;
  browser.memfree = MemFree;
  browser.status = Status;
  return browser;
}

// One plug-in instance with an open stream, reached through its entry points.
struct StreamingPlugin {
  NPNetscapeFuncs browser = BrowserTable();
  NPPluginFuncs functions{};
  NPP_t instance{nullptr, nullptr};
  NPStream stream{};
  std::vector<char> chunk = std::vector<char>(kChunk, 'q');

  bool Open(NP_GetEntryPointsProc getEntryPoints, NP_InitializeProc initialize) {
    functions.size = sizeof functions;
    if (getEntryPoints(&functions) != NPERR_NO_ERROR || initialize(&browser) != NPERR_NO_ERROR)
      return false;
    if (functions.newp(const_cast<char*>("application/x-qvtest"), &instance, NP_EMBED, 0, nullptr,
                       nullptr, nullptr) != NPERR_NO_ERROR)
      return false;
    stream.url = "bench.bin";
    uint16_t type = NP_NORMAL;
    return functions.newstream(&instance, const_cast<char*>("application/octet-stream"), &stream, 0,
                               &type) == NPERR_NO_ERROR;
  }
  int32_t Write() { return functions.write(&instance, &stream, 0, kChunk, chunk.data()); }
};

struct HostedPe {
  std::shared_ptr<os2host::PeHost> host = os2host::CreatePeHost(PE_PLUGIN_PATH);
  StreamingPlugin plugin;
  bool open = plugin.Open(
      reinterpret_cast<NP_GetEntryPointsProc>(os2host::PeHostForwarder(host, "NP_GetEntryPoints")),
      reinterpret_cast<NP_InitializeProc>(os2host::PeHostForwarder(host, "NP_Initialize")));
};

HostedPe& Pe() {
  setenv("XDG_CACHE_HOME", WINE_CACHE_DIR, 0);
  static HostedPe hosted;
  return hosted;
}

struct LoadedElf {
  HMODULE module = NULLHANDLE;
  StreamingPlugin plugin;
  bool open = false;
  LoadedElf() {
    char failed[CCHMAXPATH];
    PFN getEntryPoints = nullptr;
    PFN initialize = nullptr;
    open = DosLoadModule(failed, sizeof failed, ELF_PLUGIN_PATH, &module) == NO_ERROR &&
           DosQueryProcAddr(module, 0, "NP_GetEntryPoints", &getEntryPoints) == NO_ERROR &&
           DosQueryProcAddr(module, 0, "NP_Initialize", &initialize) == NO_ERROR &&
           plugin.Open(reinterpret_cast<NP_GetEntryPointsProc>(getEntryPoints),
                       reinterpret_cast<NP_InitializeProc>(initialize));
  }
};

void ForwardedWriteToPePlugin(benchmark::State& state) {
  HostedPe& pe = Pe();
  if (!pe.open) return state.SkipWithError("the PE plug-in did not start under Wine");
  for (auto _ : state) benchmark::DoNotOptimize(pe.plugin.Write());
  state.SetBytesProcessed(state.iterations() * kChunk);
}
BENCHMARK(ForwardedWriteToPePlugin);

void WriteToElfPlugin(benchmark::State& state) {
  static LoadedElf elf;
  if (!elf.open) return state.SkipWithError("the ELF plug-in did not load");
  for (auto _ : state) benchmark::DoNotOptimize(elf.plugin.Write());
  state.SetBytesProcessed(state.iterations() * kChunk);
}
BENCHMARK(WriteToElfPlugin);

void BareRoundTripOverThePipe(benchmark::State& state) {
  HostedPe& pe = Pe();
  if (!pe.open) return state.SkipWithError("the PE plug-in did not start under Wine");
  std::vector<uint8_t> bytes(kChunk, 'q');
  for (auto _ : state) benchmark::DoNotOptimize(os2host::PeHostRoundTrip(*pe.host, bytes));
  state.SetBytesProcessed(state.iterations() * kChunk);
}
BENCHMARK(BareRoundTripOverThePipe);

// From the first call to its answer: Wine starts, the host loads the module and answers
// NP_GetEntryPoints. The prefix exists already (the other benchmarks made it).
void HostStartOnFirstCall(benchmark::State& state) {
  Pe();
  for (auto _ : state) {
    std::shared_ptr<os2host::PeHost> host = os2host::CreatePeHost(PE_PLUGIN_PATH);
    auto getEntryPoints = reinterpret_cast<NP_GetEntryPointsProc>(
        os2host::PeHostForwarder(host, "NP_GetEntryPoints"));
    NPPluginFuncs functions{};
    functions.size = sizeof functions;
    if (getEntryPoints(&functions) != NPERR_NO_ERROR) return state.SkipWithError("no host");
    state.PauseTiming();
    os2host::EndPeHost(*host);
    host.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(HostStartOnFirstCall)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
