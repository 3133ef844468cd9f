// A browser for the tests of the PE host: its NPN functions write what they were called with
// into a journal and deliver streams back into the plug-in, and it drives one hosted module
// through the forwarders the platform hands out, every call under the fault guard.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "npapi/npapi.h"
#include "platform/os2/os2ext.h"
#include "platform/posix/pe_host.h"

namespace pehosttest {

// Every line the browser functions wrote, oldest first; shared by every hosted plug-in.
std::vector<std::string>& Journal();

// The outcome of a guarded call: the guard's result and the exception number it caught.
struct Guarded {
  APIRET result = NO_ERROR;
  ULONG exception = 0;
};

Guarded RunGuardedCall(const std::function<void()>& call);

class HostedPlugin {
 public:
  explicit HostedPlugin(const std::string& modulePath);
  ~HostedPlugin();

  os2host::PeHost& host() { return *host_; }
  std::shared_ptr<os2host::PeHost>& sharedHost() { return host_; }
  NPPluginFuncs& functions();
  NPNetscapeFuncs& browser();

  // NP_GetEntryPoints then NP_Initialize; their answers.
  Guarded Start(NPError& entryPoints, NPError& initialize);
  // NPP_New of an instance with the attributes given as name=value pairs.
  Guarded New(NPP instance, const std::vector<std::pair<std::string, std::string>>& attributes,
              NPError& error, const char* type = "application/x-qvtest",
              NPSavedData* saved = nullptr);

 private:
  std::shared_ptr<os2host::PeHost> host_;
};

// The host processes this process has started that still run (or wait to be reaped).
std::vector<int> ChildProcesses();

}  // namespace pehosttest
