#include "registry/probe_worker.h"

#include <span>
#include <string_view>

#include "platform/os2/os2ext.h"
#include "registry/plugin_scanner.h"
#include "registry/probe_message.h"

namespace quorvex {
namespace {

// The request: the verbose flag as '0' or '1', then each path followed by a NUL.
std::string EncodeRequest(std::span<const std::string> paths, bool verbose) {
  std::string request(1, verbose ? '1' : '0');
  for (const std::string& path : paths) {
    request += path;
    request += '\0';
  }
  return request;
}

// Passes each report line on to the caller as it is written.
class SentReport : public ScanReport {
 public:
  explicit SentReport(const Os2WorkerReply& reply) : reply_(reply) {}
  void WriteLine(std::string_view line) override { reply_(EncodeProbeLine(line)); }

 private:
  const Os2WorkerReply& reply_;
};

// The worker's side: each module announced, probed, and its record sent.
void ProbeInWorker(std::string_view request, const Os2WorkerReply& reply) {
  if (request.empty()) return;
  bool verbose = request[0] == '1';
  std::string_view paths = request.substr(1);
  SentReport report(reply);
  while (!paths.empty()) {
    size_t end = paths.find('\0');
    std::string path(paths.substr(0, end));
    paths = end == paths.npos ? std::string_view() : paths.substr(end + 1);
    reply(EncodeProbeStart());
    if (std::unique_ptr<PluginRecord> record = ProbePluginModule(path, report, verbose))
      reply(EncodeProbeRecord(*record));
  }
}

}  // namespace

ProbeWorker::ProbeWorker(uint32_t timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {
  if (Os2CreateWorker(ProbeInWorker, &worker_) != NO_ERROR) worker_ = 0;
}

ProbeWorker::~ProbeWorker() {
  if (worker_ != 0) Os2CloseWorker(worker_);
}

void ProbeWorker::ProbeAll(const std::vector<std::string>& paths, ScanReport& report, bool verbose,
                           const std::function<void(std::unique_ptr<PluginRecord>)>& found) {
  if (worker_ == 0) {
    for (const std::string& path : paths) {
      if (std::unique_ptr<PluginRecord> record = ProbePluginModule(path, report, verbose))
        found(std::move(record));
    }
    return;
  }
  ULONG timeout = timeoutSeconds_ > 0xFFFFFFFFu / 1000 ? 0xFFFFFFFFu : timeoutSeconds_ * 1000;
  size_t next = 0;  // the first module the worker has not started on
  while (next < paths.size()) {
    std::span<const std::string> rest(paths.begin() + next, paths.end());
    size_t current = next;  // the module the worker is at
    std::unique_ptr<PluginRecord> record;
    bool malformed = false;
    auto finish = [&] {
      if (!record) return;
      record->SetModulePath(paths[current].empty() ? Text() : Text(paths[current]));
      found(std::move(record));
    };
    APIRET result = Os2CallWorker(
        worker_, EncodeRequest(rest, verbose),
        [&](std::string_view bytes) {
          ProbeMessage message = DecodeProbeMessage(
              std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
          if (message.kind == ProbeMessage::Kind::kStart && next < paths.size()) {
            finish();
            current = next++;
          } else if (message.kind == ProbeMessage::Kind::kLine) {
            report.WriteLine(message.line);
          } else if (message.kind == ProbeMessage::Kind::kRecord && !record) {
            record = std::move(message.record);
          } else {
            malformed = true;
          }
        },
        timeout);
    if (result == NO_ERROR && !malformed) {
      finish();
      return;
    }
    // The worker itself failed (it could not be started again, or its answer outgrew what it may
    // send): no module is to blame, so the modules it has not finished are probed here.
    if (result != NO_ERROR && result != ERROR_TIMEOUT && result != ERROR_PROTECTION_VIOLATION) {
      size_t first = record ? next : current;
      finish();
      for (size_t i = first; i < paths.size(); ++i) {
        if (std::unique_ptr<PluginRecord> probed = ProbePluginModule(paths[i], report, verbose))
          found(std::move(probed));
      }
      return;
    }
    // The module the worker was at broke it, or made it answer what no probe answers; a new
    // worker goes on after it.
    if (next == current) ++next;
    report.WriteLine(result == ERROR_TIMEOUT ? paths[current] + " does not answer"
                                             : "Exception in " + paths[current]);
    if (result == NO_ERROR) return;
  }
}

std::unique_ptr<PluginRecord> ProbeWorker::Probe(const std::string& path, ScanReport& report,
                                                 bool verbose) {
  std::unique_ptr<PluginRecord> found;
  ProbeAll({path}, report, verbose,
           [&found](std::unique_ptr<PluginRecord> record) { found = std::move(record); });
  return found;
}

}  // namespace quorvex
