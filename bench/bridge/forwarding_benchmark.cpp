// What forwarding costs: NPP_Write through the plug-in library, guarded, into a plug-in that does
// nothing with the bytes (WPNULL, so that no payload work hides the cost) against calling it
// directly, with 1, 100, 1,000 and 10,000 live instances and tracing off; starting and ending one
// more instance beside 1 and 10,000 live ones; the fault guard on its own; and with full tracing
// on (1 and 1,000 instances) against writing the same lines with one write(2) each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "npapi/npapi.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "registry/plugin_record.h"
#include "registry/registration_file.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kType = "application/x-quorvex-null";

void* MemAlloc(uint32_t size) {
  return malloc(size);
}
void MemFree(void* block) {
  free(block);
}
void Status(NPP, const char*) {}

NPNetscapeFuncs Browser() {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = NP_VERSION_MINOR;
  table.memalloc = MemAlloc;
  table.memfree = MemFree;
  table.status = Status;
  return table;
}

template <typename Proc>
Proc Export(HMODULE module, ULONG ordinal) {
  PFN entry = nullptr;
  DosQueryProcAddr(module, ordinal, nullptr, &entry);
  return reinterpret_cast<Proc>(entry);
}

// A plug-in library (the sample itself, or a private copy of QUORVEX.DLL serving it), loaded and
// initialised, with live instances and an open stream on the last one.
class Session {
 public:
  Session(const std::string& modulePath, int instances) {
    char failed[CCHMAXPATH];
    if (DosLoadModule(failed, sizeof failed, modulePath.c_str(), &module_) != NO_ERROR) return;
    functions_.size = sizeof functions_;
    Export<NP_GetEntryPointsProc>(module_, 1)(&functions_);
    browser_ = Browser();
    Export<NP_InitializeProc>(module_, 2)(&browser_);
    instances_.resize(size_t(instances));
    for (NPP_t& instance : instances_) {
      functions_.newp(const_cast<char*>(kType), &instance, NP_EMBED, 0, nullptr, nullptr, nullptr);
    }
    uint16_t streamType = NP_NORMAL;
    stream_.url = "bench.qvs";
    functions_.newstream(&instances_.back(), const_cast<char*>(kType), &stream_, 0, &streamType);
  }
  ~Session() {
    if (module_ == NULLHANDLE) return;
    functions_.destroystream(&instances_.back(), &stream_, NPRES_DONE);
    for (NPP_t& instance : instances_) functions_.destroy(&instance, nullptr);
    Export<NP_ShutdownProc>(module_, 3)();
    DosFreeModule(module_);
  }
  bool Ready() const { return module_ != NULLHANDLE; }
  int32_t Write(void* buffer, int32_t length) {
    return functions_.write(&instances_.back(), &stream_, 0, length, buffer);
  }
  void StartAndEndOne() {
    NPP_t instance{};
    functions_.newp(const_cast<char*>(kType), &instance, NP_EMBED, 0, nullptr, nullptr, nullptr);
    functions_.destroy(&instance, nullptr);
  }

 private:
  HMODULE module_ = NULLHANDLE;
  NPPluginFuncs functions_{};
  NPNetscapeFuncs browser_{};
  std::vector<NPP_t> instances_;
  NPStream stream_{};
};

// A directory with a copy of the plug-in library that serves WPNULL through DIR=WIN32.
class LibraryDirectory {
 public:
  explicit LibraryDirectory(const std::string& cfg) : path_(directory_.Path()) {
    std::filesystem::copy_file(QUORVEX_DLL_PATH, path_ + "/QUORVEX.DLL");
    std::ofstream(path_ + "/QUORVEX.CFG") << cfg << "DIR=WIN32\r\n";
    std::filesystem::create_directory(path_ + "/WIN32");
    quorvex::PluginList list;
    list.push_back(std::make_unique<quorvex::PluginRecord>(
        quorvex::Text("1.0"), quorvex::Text(kType), quorvex::Text("Null"), quorvex::Text("nul")));
    list.back()->SetModulePath(std::string(WPNULL_PATH));
    quorvex::WriteRegistration(path_ + "/WIN32/QUORVEX.REG", list);
  }
  std::string Library() const { return path_ + "/QUORVEX.DLL"; }
  std::string Log() const { return path_ + "/QUORVEX.LOG"; }

 private:
  testing_support::TempDir directory_{"quorvex-bench"};
  std::string path_;
};

constexpr int32_t kChunk = 1024;

void RunWrites(benchmark::State& state, Session& session) {
  if (!session.Ready()) {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  std::vector<char> buffer(kChunk, 'q');
  for (auto _ : state) benchmark::DoNotOptimize(session.Write(buffer.data(), kChunk));
  state.SetBytesProcessed(int64_t(state.iterations()) * kChunk);
}

void DirectWrite(benchmark::State& state) {
  Session session(WPNULL_PATH, int(state.range(0)));
  RunWrites(state, session);
}
BENCHMARK(DirectWrite)->Arg(1)->Arg(100)->Arg(1000);

// The write goes to the last instance, the farthest for the look-up of its module.
void ForwardedWrite(benchmark::State& state) {
  LibraryDirectory directory("USELOGFILE=OFF\r\n");
  Session session(directory.Library(), int(state.range(0)));
  RunWrites(state, session);
}
BENCHMARK(ForwardedWrite)->Arg(1)->Arg(100)->Arg(1000)->Arg(10000);

// An instance's NPP_New and NPP_Destroy beside the live ones: its registration and removal.
void StartAndEndInstance(benchmark::State& state) {
  LibraryDirectory directory("USELOGFILE=OFF\r\n");
  Session session(directory.Library(), int(state.range(0)));
  if (!session.Ready()) {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  for (auto _ : state) session.StartAndEndOne();
}
BENCHMARK(StartAndEndInstance)->Arg(1)->Arg(10000);

// The part of a forwarded call that the fault guard adds: an empty routine run under it.
void GuardOnly(benchmark::State& state) {
  int runs = 0;
  for (auto _ : state) {
    RunGuarded([&] { benchmark::DoNotOptimize(++runs); });
  }
}
BENCHMARK(GuardOnly);

// With 1,000 instances every look-up of the last instance walks past all the others.
void TracedWrite(benchmark::State& state) {
  LibraryDirectory directory("USELOGFILE=ON\r\nDETAILEDLOG=ON\r\nSHOWRESULTS=ON\r\n");
  Session session(directory.Library(), int(state.range(0)));
  RunWrites(state, session);
}
BENCHMARK(TracedWrite)->Arg(1)->Arg(1000);

// The floor of a traced call: its two lines, each written with one write(2).
void WriteTraceLines(benchmark::State& state) {
  const testing_support::TempDir directory("quorvex-bench");
  int file = open(directory.File("lines").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string call = "1) NPP_Write: Stream=0x7FFD2C0A3B10 Offset=0x0 Len=0x400\r\n";
  const std::string result = "   Result: 0x400\r\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(write(file, call.data(), call.size()));
    benchmark::DoNotOptimize(write(file, result.data(), result.size()));
  }
  close(file);
}
BENCHMARK(WriteTraceLines);

}  // namespace

BENCHMARK_MAIN();
