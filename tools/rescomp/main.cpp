// rescomp SCRIPT -o OUTPUT.cpp [-d DEPFILE] [-I FOLDER]...: compiles a resource script into a C++
// source that defines the module's resource table. Included files are looked for beside the
// including file, then in each -I folder, then in the platform's declaration folder (pmres.h).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/rescomp/parser.h"
#include "tools/rescomp/writer.h"

namespace {

// An empty depfile means no dependency file is written.
struct Arguments {
  std::string script;
  std::string output;
  std::string depfile;
  std::vector<std::string> includeFolders;
};

std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // -o and -d take the next argument as their value; a repeated flag overwrites the earlier one.
    // A flag given last, with no value, falls through to the usage error.
    if ((argument == "-o" || argument == "-d") && i + 1 < argc) {
      (argument == "-o" ? arguments.output : arguments.depfile) = argv[++i];
    } else if (argument == "-I" && i + 1 < argc) {
      arguments.includeFolders.push_back(argv[++i]);
    } else if (!argument.starts_with("-") && arguments.script.empty()) {
      arguments.script = argument;
    } else {
      return std::nullopt;
    }
  }
  if (arguments.script.empty() || arguments.output.empty()) return std::nullopt;
  // The platform's declaration folder is appended after every -I folder, so include lookup
  // searches it last.
  arguments.includeFolders.push_back(RESCOMP_PLATFORM_HEADERS);
  return arguments;
}

bool WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  // Closing before the stream check makes a failure while flushing the buffered contents count as
  // a write error.
  file.close();
  if (file) return true;
  std::fprintf(stderr, "rescomp: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Arguments> arguments = ParseArguments(argc, argv);
  if (!arguments) {
    std::fprintf(stderr, "usage: rescomp SCRIPT -o OUTPUT.cpp [-d DEPFILE]\n");
    return 1;
  }
  auto result =
      rescomp::CompileScript(arguments->script, rescomp::ReadHostFile, arguments->includeFolders);
  // A compile error is printed as the error's own text and gives exit status 1, with no output
  // file written.
  if (const auto* error = std::get_if<rescomp::CompileError>(&result)) {
    std::fprintf(stderr, "%s\n", error->Text().c_str());
    return 1;
  }
  const auto& script = std::get<rescomp::CompiledScript>(result);
  // The generated source is given only the script's file name, not its folder.
  std::string scriptName = std::filesystem::path(arguments->script).filename().string();
  if (!WriteFile(arguments->output, rescomp::ResourceSource(script, scriptName))) return 1;
  // The dependency file is written only after the output succeeds. It is built from the output
  // path and every file the compilation read.
  if (!arguments->depfile.empty() &&
      !WriteFile(arguments->depfile,
                 rescomp::DependencyRule(arguments->output, script.dependencies)))
    return 1;
  return 0;
}
