// Arbitrary bytes as a module's version resource: the walk must stay inside them, and a record it
// returns must be valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "registry/version_info.h"

namespace {

class DiscardedReport : public quorvex::ScanReport {
 public:
  void WriteLine(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DiscardedReport report;
  std::unique_ptr<quorvex::PluginRecord> record =
      quorvex::ReadVersionInfoDescription(std::span<const uint8_t>(data, size), &report);
  if (record && !record->IsValid()) std::abort();
  return 0;
}
