// Dravinel: dravinel [NetscapePlugInDir]. Its report goes to standard output, one line per
// event; it ends with status 0 whatever happened.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dravinel.h"
#include "own_module.h"

namespace {

class StandardOutput : public quorvex::ScanReport {
 public:
  void WriteLine(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  StandardOutput output;
  quorvex::RunDravinel(arguments, quorvex::OwnModulePath(), output);
  std::fflush(stdout);
  return 0;
}
