// Dravinel: dravinel [NetscapePlugInDir]. Its report goes to standard output, one line per
// event; it ends with status 0 whatever happened. Beside that, the conventions of a Linux
// program: --help and --version, an unknown option refused with status 2, and the reason a
// directory cannot be used on standard error.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/os2/path_problem.h"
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

constexpr const char* kHelp =
    "Usage: Dravinel NetscapePlugInDir\n"
    "Rebuilds QUORVEX.REG from the plug-ins that QUORVEX.CFG in the browser's plug-in\n"
    "directory names (LOAD, or every WP*.DLL in DIR); without an argument the directory of\n"
    "this program is used. dravinel --version tells its version.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::printf("Dravinel (Quorvex %s)\n", QUORVEX_VERSION);
    return 0;
  }
  for (const std::string& argument : arguments) {
    if (argument.size() > 1 && argument[0] == '-') {
      std::fprintf(stderr, "dravinel: unknown option %s\n%s", argument.c_str(), kHelp);
      return 2;
    }
  }
  StandardOutput output;
  quorvex::RunDravinel(arguments, quorvex::OwnModulePath(), output);
  // The run said what it missed in its own words; standard error says why.
  if (arguments.size() == 1) {
    std::string problem = Os2PathProblem(arguments[0], Os2PathUse::Directory);
    if (!problem.empty())
      std::fprintf(stderr, "dravinel: %s: %s\n", arguments[0].c_str(), problem.c_str());
  }
  return 0;
}
