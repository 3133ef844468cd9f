// Probing modules in a worker process, one after another, each with a time limit: a module that
// aborts, ends its process or never returns from its initialisation costs the worker, which the
// next probe replaces, and not the scan.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "os2/os2ext.h"
#include "plugin_record.h"
#include "scan_report.h"

namespace quorvex {

class ProbeWorker {
 public:
  // timeoutSeconds: how long one module may take (PROBETIMEOUT).
  explicit ProbeWorker(uint32_t timeoutSeconds);
  ~ProbeWorker();
  ProbeWorker(const ProbeWorker&) = delete;
  ProbeWorker& operator=(const ProbeWorker&) = delete;

  // ProbePluginModule in the worker, its report lines passed on as they come. A worker that
  // ends before the probe is over adds "Exception in " + path, one that runs out of time
  // path + " does not answer". Without a worker the probe runs here.
  std::unique_ptr<PluginRecord> Probe(const std::string& path, ScanReport& report, bool verbose);

 private:
  HWORKER worker_ = 0;
  uint32_t timeoutSeconds_;
};

}  // namespace quorvex
