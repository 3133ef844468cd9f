#include "probe_worker.h"

#include <span>
#include <string_view>

#include "os2/os2ext.h"
#include "plugin_scanner.h"
#include "probe_message.h"

namespace quorvex {
namespace {

// The request: the verbose flag as '0' or '1', then the path.
std::string EncodeRequest(const std::string& path, bool verbose) {
  return (verbose ? "1" : "0") + path;
}

// Passes each report line on to the caller as it is written.
class SentReport : public ScanReport {
 public:
  explicit SentReport(const Os2WorkerReply& reply) : reply_(reply) {}
  void WriteLine(std::string_view line) override { reply_(EncodeProbeLine(line)); }

 private:
  const Os2WorkerReply& reply_;
};

// The worker's side of a probe.
void ProbeInWorker(std::string_view request, const Os2WorkerReply& reply) {
  if (request.empty()) return;
  std::string path(request.substr(1));
  SentReport report(reply);
  std::unique_ptr<PluginRecord> record = ProbePluginModule(path, report, request[0] == '1');
  if (record) reply(EncodeProbeRecord(*record));
}

}  // namespace

ProbeWorker::ProbeWorker(uint32_t timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {
  if (Os2CreateWorker(ProbeInWorker, &worker_) != NO_ERROR) worker_ = 0;
}

ProbeWorker::~ProbeWorker() {
  if (worker_ != 0) Os2CloseWorker(worker_);
}

std::unique_ptr<PluginRecord> ProbeWorker::Probe(const std::string& path, ScanReport& report,
                                                 bool verbose) {
  if (worker_ == 0) return ProbePluginModule(path, report, verbose);
  std::unique_ptr<PluginRecord> record;
  bool malformed = false;
  ULONG timeout = timeoutSeconds_ > 0xFFFFFFFFu / 1000 ? 0xFFFFFFFFu : timeoutSeconds_ * 1000;
  APIRET result = Os2CallWorker(
      worker_, EncodeRequest(path, verbose),
      [&](std::string_view bytes) {
        ProbeMessage message = DecodeProbeMessage(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (message.kind == ProbeMessage::Kind::kLine) {
          report.WriteLine(message.line);
        } else if (message.kind == ProbeMessage::Kind::kRecord && !record) {
          record = std::move(message.record);
        } else {
          malformed = true;
        }
      },
      timeout);
  if (result == ERROR_TIMEOUT) {
    report.WriteLine(path + " does not answer");
    return nullptr;
  }
  // A worker that ended, or that answered what no probe answers, was broken by the module.
  if (result != NO_ERROR || malformed) {
    report.WriteLine("Exception in " + path);
    return nullptr;
  }
  if (record) record->SetModulePath(path.empty() ? Text() : Text(path));
  return record;
}

}  // namespace quorvex
