// Probing modules in a worker process, one after another, each with a time limit: a module that
// aborts, ends its process or never returns from its initialisation costs the worker, which a
// new one replaces for the modules after it, and not the scan.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os2/os2ext.h"
#include "registry/plugin_record.h"
#include "registry/scan_report.h"

namespace quorvex {

class ProbeWorker {
 public:
  // timeoutSeconds: how long a module may keep the probe without a word (PROBETIMEOUT).
  explicit ProbeWorker(uint32_t timeoutSeconds);
  ~ProbeWorker();
  ProbeWorker(const ProbeWorker&) = delete;
  ProbeWorker& operator=(const ProbeWorker&) = delete;

  // ProbePluginModule for each path in order, in the worker, the report lines passed on as they
  // come and each record found handed to found. The worker runs from module to module without
  // waiting for the caller. A module that ends the worker adds "Exception in " + path, one that
  // runs out of time path + " does not answer"; the next module goes on in a new worker. Without
  // a worker the probes run here.
  void ProbeAll(const std::vector<std::string>& paths, ScanReport& report, bool verbose,
                const std::function<void(std::unique_ptr<PluginRecord>)>& found);
  // One module: its record or none.
  std::unique_ptr<PluginRecord> Probe(const std::string& path, ScanReport& report, bool verbose);

 private:
  HWORKER worker_ = 0;
  uint32_t timeoutSeconds_;
};

}  // namespace quorvex
