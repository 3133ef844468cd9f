// Dravinel: dravinel [NetscapePlugInDir]. Its report goes to standard output, one line per
// event; it ends with status 0 whatever happened.
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/doscalls.h"
#include "registry/own_module.h"
#include "updater/dravinel.h"

namespace {

// Each line is written out as it happens, whatever the output is, so that a run that is stopped
// keeps its evidence; an output that has gone away (a closed pipe) stops nothing.
class StandardOutput : public quorvex::ScanReport {
 public:
  void WriteLine(std::string_view line) override {
    std::string text(line);
    text += '\n';
    ULONG written = 0;
    DosWrite(HF_STDOUT, text.data(), ULONG(text.size()), &written);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  StandardOutput output;
  quorvex::RunDravinel(arguments, quorvex::OwnModulePath(), output);
  return 0;
}
