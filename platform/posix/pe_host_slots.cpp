#include "platform/posix/pe_host_slots.h"

#include <array>
#include <mutex>
#include <utility>

#include "platform/os2/os2ext.h"
#include "platform/posix/pe_host_plugin_calls.h"

namespace os2host {
namespace {

// More Win32 modules hosted at once than a browser's plug-in directory holds.
constexpr size_t kSlotCount = 32;

std::mutex g_slotsMutex;
std::array<PeHost*, kSlotCount> g_slotHosts{};

PeHost* HostOfSlot(size_t slot) {
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  return g_slotHosts[slot];
}

// The module's fault is raised here, where no frame of ours with a destructor is left.
template <typename Result>
Result Raised(Forwarded<Result> forwarded) {
  if (forwarded.fault != 0) Os2RaiseException(forwarded.fault);
  return forwarded.value;
}

struct SlotTable {
  NP_GetEntryPointsProc getEntryPoints;
  NP_InitializeProc initialize;
  NP_ShutdownProc shutdown;
  NPPluginFuncs plugin;
};

const std::array<SlotTable, kSlotCount>& Tables();

template <size_t Slot>
struct SlotFunctions {
  static SlotTable Table();

  static NPError GetEntryPoints(NPPluginFuncs* functions) {
    PeHost* host = HostOfSlot(Slot);
    if (host == nullptr) return NPERR_GENERIC_ERROR;
    return Raised(ForwardGetEntryPoints(*host, functions, Tables()[Slot].plugin));
  }
  static NPError Initialize(NPNetscapeFuncs* browser) {
    PeHost* host = HostOfSlot(Slot);
    return host != nullptr ? Raised(ForwardInitialize(*host, browser)) : NPERR_GENERIC_ERROR;
  }
  static NPError Shutdown() {
    PeHost* host = HostOfSlot(Slot);
    return host != nullptr ? Raised(ForwardShutdown(*host)) : NPERR_GENERIC_ERROR;
  }
  static NPError New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                     char* argv[], NPSavedData* saved) {
    PeHost* host = HostOfSlot(Slot);
    if (host == nullptr) return NPERR_GENERIC_ERROR;
    return Raised(ForwardNew(*host, type, instance, mode, argc, argn, argv, saved));
  }
  static NPError Destroy(NPP instance, NPSavedData** save) {
    PeHost* host = HostOfSlot(Slot);
    return host != nullptr ? Raised(ForwardDestroy(*host, instance, save)) : NPERR_GENERIC_ERROR;
  }
  static NPError SetWindow(NPP instance, NPWindow* window) {
    PeHost* host = HostOfSlot(Slot);
    return host != nullptr ? Raised(ForwardSetWindow(*host, instance, window))
                           : NPERR_GENERIC_ERROR;
  }
  static NPError NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                           uint16_t* streamType) {
    PeHost* host = HostOfSlot(Slot);
    if (host == nullptr) return NPERR_GENERIC_ERROR;
    return Raised(ForwardNewStream(*host, instance, type, stream, seekable, streamType));
  }
  static NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
    PeHost* host = HostOfSlot(Slot);
    return host != nullptr ? Raised(ForwardDestroyStream(*host, instance, stream, reason))
                           : NPERR_GENERIC_ERROR;
  }
  static void StreamAsFile(NPP instance, NPStream* stream, const char* fileName) {
    if (PeHost* host = HostOfSlot(Slot))
      Raised(ForwardStreamAsFile(*host, instance, stream, fileName));
  }
  static int32_t WriteReady(NPP instance, NPStream* stream) {
    PeHost* host = HostOfSlot(Slot);
    return host != nullptr ? Raised(ForwardWriteReady(*host, instance, stream)) : 0;
  }
  static int32_t Write(NPP instance, NPStream* stream, int32_t offset, int32_t length,
                       void* buffer) {
    PeHost* host = HostOfSlot(Slot);
    if (host == nullptr) return -1;
    return Raised(ForwardWrite(*host, instance, stream, offset, length, buffer));
  }
  static void Print(NPP instance, NPPrint* print) {
    if (PeHost* host = HostOfSlot(Slot)) Raised(ForwardPrint(*host, instance, print));
  }
  static int16_t HandleEvent(NPP instance, void* event) {
    PeHost* host = HostOfSlot(Slot);
    return host != nullptr ? Raised(ForwardHandleEvent(*host, instance, event)) : 0;
  }
  static void URLNotify(NPP instance, const char* url, NPReason reason, void* notifyData) {
    if (PeHost* host = HostOfSlot(Slot))
      Raised(ForwardURLNotify(*host, instance, url, reason, notifyData));
  }
};

template <size_t Slot>
SlotTable SlotFunctions<Slot>::Table() {
  using F = SlotFunctions<Slot>;
  SlotTable table{};
  table.getEntryPoints = &F::GetEntryPoints;
  table.initialize = &F::Initialize;
  table.shutdown = &F::Shutdown;
  table.plugin.size = sizeof(NPPluginFuncs);
  table.plugin.newp = &F::New;
  table.plugin.destroy = &F::Destroy;
  table.plugin.setwindow = &F::SetWindow;
  table.plugin.newstream = &F::NewStream;
  table.plugin.destroystream = &F::DestroyStream;
  table.plugin.asfile = &F::StreamAsFile;
  table.plugin.writeready = &F::WriteReady;
  table.plugin.write = &F::Write;
  table.plugin.print = &F::Print;
  table.plugin.event = &F::HandleEvent;
  table.plugin.urlnotify = &F::URLNotify;
  return table;
}

template <size_t... Slots>
std::array<SlotTable, kSlotCount> MakeTables(std::index_sequence<Slots...>) {
  return {SlotFunctions<Slots>::Table()...};
}

const std::array<SlotTable, kSlotCount>& Tables() {
  static const std::array<SlotTable, kSlotCount> tables =
      MakeTables(std::make_index_sequence<kSlotCount>());
  return tables;
}

// The host's slot, taking a free one when it has none.
std::optional<size_t> SlotOf(PeHost& host) {
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  for (size_t slot = 0; slot < kSlotCount; ++slot) {
    if (g_slotHosts[slot] == &host) return slot;
  }
  for (size_t slot = 0; slot < kSlotCount; ++slot) {
    if (g_slotHosts[slot] == nullptr) {
      g_slotHosts[slot] = &host;
      return slot;
    }
  }
  return std::nullopt;
}

}  // namespace

PFN SlotForwarder(PeHost& host, std::string_view exportName) {
  bool entryPoint = exportName == "NP_GetEntryPoints" || exportName == "NP_Initialize" ||
                    exportName == "NP_Shutdown";
  if (!entryPoint) return nullptr;
  std::optional<size_t> slot = SlotOf(host);
  if (!slot) return nullptr;
  const SlotTable& table = Tables()[*slot];
  if (exportName == "NP_GetEntryPoints") return reinterpret_cast<PFN>(table.getEntryPoints);
  if (exportName == "NP_Initialize") return reinterpret_cast<PFN>(table.initialize);
  return reinterpret_cast<PFN>(table.shutdown);
}

void ReleaseSlot(const PeHost& host) {
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  for (PeHost*& slotHost : g_slotHosts) {
    if (slotHost == &host) slotHost = nullptr;
  }
}

}  // namespace os2host
