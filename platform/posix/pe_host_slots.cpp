#include "platform/posix/pe_host_slots.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/os2/os2ext.h"
#include "platform/posix/pe_host_plugin_calls.h"

#if !defined(__x86_64__)
#error "The forwarder stubs are machine code for x86-64."
#endif

namespace os2host {
namespace {

// Which slot's stub the current call came in through; each stub sets it before it jumps to the
// one shared function of its export, which reads it before anything else can call another stub.
thread_local size_t t_enteredSlot = 0;

void EnterSlot(size_t slot) {
  t_enteredSlot = slot;
}

std::mutex g_slotsMutex;

struct SlotTable {
  NP_GetEntryPointsProc getEntryPoints;
  NP_InitializeProc initialize;
  NP_ShutdownProc shutdown;
  NPPluginFuncs plugin;
};

// One page of stubs per slot, executable once written; it lives as long as its slot.
class StubPage {
 public:
  StubPage() {
    void* page = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) code_ = static_cast<std::uint8_t*>(page);
  }
  ~StubPage() {
    if (code_ != nullptr) munmap(code_, kSize);
  }
  StubPage(const StubPage&) = delete;
  StubPage& operator=(const StubPage&) = delete;

  bool valid() const { return code_ != nullptr; }

  // Appends a stub that records the slot and jumps to target with every argument untouched.
  // The NPAPI's functions pass integers and pointers only, so the six integer argument
  // registers are all a call to EnterSlot can disturb; arguments on the stack stay where they are.
  template <typename Function>
  Function Stub(size_t slot, Function target) {
    std::uint8_t* start = code_ + used_;
    static constexpr std::uint8_t kSave[] = {
        0x57, 0x56, 0x52, 0x51, 0x41, 0x50, 0x41, 0x51,   // push rdi, rsi, rdx, rcx, r8, r9
        0x48, 0x83, 0xEC, 0x08,                           // sub rsp, 8: the call's alignment
        0x48, 0xBF};                                      // mov rdi, imm64
    static constexpr std::uint8_t kCall[] = {0xFF, 0xD0,  // call rax
                                             0x48, 0x83, 0xC4, 0x08,  // add rsp, 8
                                             0x41, 0x59, 0x41, 0x58,  // pop r9, r8
                                             0x59, 0x5A, 0x5E, 0x5F,  // pop rcx, rdx, rsi, rdi
                                             0x48, 0xB8};             // mov rax, imm64
    static constexpr std::uint8_t kJump[] = {0xFF, 0xE0};             // jmp rax
    static constexpr std::uint8_t kLoadRax[] = {0x48, 0xB8};          // mov rax, imm64
    Put(kSave, sizeof kSave);
    PutWord(slot);
    Put(kLoadRax, sizeof kLoadRax);
    PutWord(reinterpret_cast<std::uintptr_t>(&EnterSlot));
    Put(kCall, sizeof kCall);
    PutWord(reinterpret_cast<std::uintptr_t>(target));
    Put(kJump, sizeof kJump);
    return reinterpret_cast<Function>(start);
  }

  bool Seal() { return mprotect(code_, kSize, PROT_READ | PROT_EXEC) == 0; }

 private:
  static constexpr size_t kSize = 4096;

  void Put(const std::uint8_t* bytes, size_t count) {
    std::memcpy(code_ + used_, bytes, count);
    used_ += count;
  }
  void PutWord(std::uint64_t word) {
    std::memcpy(code_ + used_, &word, sizeof word);
    used_ += sizeof word;
  }

  std::uint8_t* code_ = nullptr;
  size_t used_ = 0;
};

struct Slot {
  PeHost* host = nullptr;
  StubPage stubs;
  SlotTable table{};
};

// Never destroyed: a browser may call a stub while the process ends.
std::deque<Slot>& Slots() {
  static auto* slots = new std::deque<Slot>();
  return *slots;
}

PeHost* EnteredHost() {
  size_t slot = t_enteredSlot;
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  return Slots()[slot].host;
}

const SlotTable& TableOfEnteredSlot() {
  size_t slot = t_enteredSlot;
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  return Slots()[slot].table;
}

// The module's fault is raised here, where no frame of ours with a destructor is left.
template <typename Result>
Result Raised(Forwarded<Result> forwarded) {
  if (forwarded.fault != 0) Os2RaiseException(forwarded.fault);
  return forwarded.value;
}

// The functions behind every slot's stubs; each finds its host first.
NPError GetEntryPoints(NPPluginFuncs* functions) {
  const SlotTable& table = TableOfEnteredSlot();
  PeHost* host = EnteredHost();
  if (host == nullptr) return NPERR_GENERIC_ERROR;
  return Raised(ForwardGetEntryPoints(*host, functions, table.plugin));
}
NPError Initialize(NPNetscapeFuncs* browser) {
  PeHost* host = EnteredHost();
  return host != nullptr ? Raised(ForwardInitialize(*host, browser)) : NPERR_GENERIC_ERROR;
}
NPError Shutdown() {
  PeHost* host = EnteredHost();
  return host != nullptr ? Raised(ForwardShutdown(*host)) : NPERR_GENERIC_ERROR;
}
NPError New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
            NPSavedData* saved) {
  PeHost* host = EnteredHost();
  if (host == nullptr) return NPERR_GENERIC_ERROR;
  return Raised(ForwardNew(*host, type, instance, mode, argc, argn, argv, saved));
}
NPError Destroy(NPP instance, NPSavedData** save) {
  PeHost* host = EnteredHost();
  return host != nullptr ? Raised(ForwardDestroy(*host, instance, save)) : NPERR_GENERIC_ERROR;
}
NPError SetWindow(NPP instance, NPWindow* window) {
  PeHost* host = EnteredHost();
  return host != nullptr ? Raised(ForwardSetWindow(*host, instance, window)) : NPERR_GENERIC_ERROR;
}
NPError NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                  uint16_t* streamType) {
  PeHost* host = EnteredHost();
  if (host == nullptr) return NPERR_GENERIC_ERROR;
  return Raised(ForwardNewStream(*host, instance, type, stream, seekable, streamType));
}
NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  PeHost* host = EnteredHost();
  return host != nullptr ? Raised(ForwardDestroyStream(*host, instance, stream, reason))
                         : NPERR_GENERIC_ERROR;
}
void StreamAsFile(NPP instance, NPStream* stream, const char* fileName) {
  if (PeHost* host = EnteredHost()) Raised(ForwardStreamAsFile(*host, instance, stream, fileName));
}
int32_t WriteReady(NPP instance, NPStream* stream) {
  PeHost* host = EnteredHost();
  return host != nullptr ? Raised(ForwardWriteReady(*host, instance, stream)) : 0;
}
int32_t Write(NPP instance, NPStream* stream, int32_t offset, int32_t length, void* buffer) {
  PeHost* host = EnteredHost();
  if (host == nullptr) return -1;
  return Raised(ForwardWrite(*host, instance, stream, offset, length, buffer));
}
void Print(NPP instance, NPPrint* print) {
  if (PeHost* host = EnteredHost()) Raised(ForwardPrint(*host, instance, print));
}
int16_t HandleEvent(NPP instance, void* event) {
  PeHost* host = EnteredHost();
  return host != nullptr ? Raised(ForwardHandleEvent(*host, instance, event)) : 0;
}
void URLNotify(NPP instance, const char* url, NPReason reason, void* notifyData) {
  if (PeHost* host = EnteredHost())
    Raised(ForwardURLNotify(*host, instance, url, reason, notifyData));
}

// Writes the slot's stubs; false when no memory is left for them.
bool MakeStubs(size_t index, Slot& slot) {
  StubPage& page = slot.stubs;
  if (!page.valid()) return false;
  SlotTable& table = slot.table;
  table.getEntryPoints = page.Stub(index, &GetEntryPoints);
  table.initialize = page.Stub(index, &Initialize);
  table.shutdown = page.Stub(index, &Shutdown);
  table.plugin.size = sizeof(NPPluginFuncs);
  table.plugin.newp = page.Stub(index, &New);
  table.plugin.destroy = page.Stub(index, &Destroy);
  table.plugin.setwindow = page.Stub(index, &SetWindow);
  table.plugin.newstream = page.Stub(index, &NewStream);
  table.plugin.destroystream = page.Stub(index, &DestroyStream);
  table.plugin.asfile = page.Stub(index, &StreamAsFile);
  table.plugin.writeready = page.Stub(index, &WriteReady);
  table.plugin.write = page.Stub(index, &Write);
  table.plugin.print = page.Stub(index, &Print);
  table.plugin.event = page.Stub(index, &HandleEvent);
  table.plugin.urlnotify = page.Stub(index, &URLNotify);
  return page.Seal();
}

// The host's slot: its own, a free one, or a new one.
std::optional<size_t> SlotOf(PeHost& host) {
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  std::deque<Slot>& slots = Slots();
  for (size_t index = 0; index < slots.size(); ++index) {
    if (slots[index].host == &host) return index;
  }
  for (size_t index = 0; index < slots.size(); ++index) {
    if (slots[index].host == nullptr) {
      slots[index].host = &host;
      return index;
    }
  }
  size_t index = slots.size();
  Slot& slot = slots.emplace_back();
  if (!MakeStubs(index, slot)) {
    slots.pop_back();
    return std::nullopt;
  }
  slot.host = &host;
  return index;
}

}  // namespace

PFN SlotForwarder(PeHost& host, std::string_view exportName) {
  bool entryPoint = exportName == "NP_GetEntryPoints" || exportName == "NP_Initialize" ||
                    exportName == "NP_Shutdown";
  if (!entryPoint) return nullptr;
  std::optional<size_t> slot = SlotOf(host);
  if (!slot) return nullptr;
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  const SlotTable& table = Slots()[*slot].table;
  if (exportName == "NP_GetEntryPoints") return reinterpret_cast<PFN>(table.getEntryPoints);
  if (exportName == "NP_Initialize") return reinterpret_cast<PFN>(table.initialize);
  return reinterpret_cast<PFN>(table.shutdown);
}

void ReleaseSlot(const PeHost& host) {
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  for (Slot& slot : Slots()) {
    if (slot.host == &host) slot.host = nullptr;
  }
}

}  // namespace os2host
