// Until PE modules are hosted, their NPAPI exports answer as a plug-in that cannot start.
#include "pe_host.h"

#include <utility>

namespace os2host {

class PeHost {
 public:
  std::string hostPath;
};

namespace {
ULONG NotHosted(void*) {
  return 1;  // NPERR_GENERIC_ERROR
}
}  // namespace

std::shared_ptr<PeHost> CreatePeHost(std::string hostPath) {
  return std::make_shared<PeHost>(PeHost{std::move(hostPath)});
}

PFN PeHostForwarder(const std::shared_ptr<PeHost>&, std::string_view) {
  return reinterpret_cast<PFN>(&NotHosted);
}

void EndPeHost(PeHost&) {}

}  // namespace os2host
