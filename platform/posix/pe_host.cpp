// The seam between the module loader and the hosts of PE modules.
#include "platform/posix/pe_host.h"

#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/os2/os2ext.h"
#include "platform/posix/pe_host_plugin_calls.h"
#include "platform/posix/pe_host_slots.h"
#include "platform/posix/pe_host_state.h"

namespace os2host {
namespace {

// The default time limit in milliseconds; setting 0 brings it back.
constexpr ULONG kDefaultTimeLimit = 10000;
std::atomic<ULONG> g_timeLimit{kDefaultTimeLimit};
// The memory limit is kept in megabytes and shifted left by 20 into bytes, so 1024 becomes
// 1073741824.
constexpr ULONG kDefaultMemoryLimit = 1024;
std::atomic<ULONG> g_memoryLimit{kDefaultMemoryLimit};

// Serves any export that cannot be forwarded, answering every call with the NPAPI generic error.
ULONG NotForwardable(void*) {
  return NPERR_GENERIC_ERROR;
}

}  // namespace

std::chrono::milliseconds HostedModuleTimeLimit() {
  return std::chrono::milliseconds(g_timeLimit.load());
}

std::uint64_t HostedModuleMemoryLimit() {
  return std::uint64_t(g_memoryLimit.load()) << 20;
}

std::shared_ptr<PeHost> CreatePeHost(std::string hostPath) {
  return std::make_shared<PeHost>(std::move(hostPath));
}

PFN PeHostForwarder(const std::shared_ptr<PeHost>& host, std::string_view exportName) {
  PFN forwarder = host ? SlotForwarder(*host, exportName) : nullptr;
  // A null host and a name the slots cannot forward both get the function that always fails, so
  // callers never receive null.
  return forwarder != nullptr ? forwarder : reinterpret_cast<PFN>(&NotForwardable);
}

void EndPeHost(PeHost& host) {
  host.End();
}

bool PeHostRoundTrip(PeHost& host, std::span<const std::uint8_t> bytes) {
  return ForwardEcho(host, bytes).value;
}

}  // namespace os2host

void Os2SetHostedModuleTimeLimit(ULONG milliseconds) {
  os2host::g_timeLimit = milliseconds != 0 ? milliseconds : os2host::kDefaultTimeLimit;
}

// Unlike the time limit, 0 is stored as given.
void Os2SetHostedModuleMemoryLimit(ULONG megabytes) {
  os2host::g_memoryLimit = megabytes;
}
