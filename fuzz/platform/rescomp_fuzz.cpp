// The resource compiler over arbitrary scripts. The input is the script; it may include itself
// or name a header and a data file that exist in memory, so includes and FILE items are reached.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "tools/rescomp/parser.h"
#include "tools/rescomp/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::map<std::string, std::string> files = {
      {"/f/main.rc", std::string(reinterpret_cast<const char*>(data), size)},
      {"/f/ids.h", "#define ID 1\n"},
      {"/f/data.bin", std::string("\0\1\2", 3)},
  };
  auto result = rescomp::CompileScript("/f/main.rc", [&](const std::string& path) {
    auto found = files.find(path);
    return found != files.end() ? std::optional<std::string>(found->second) : std::nullopt;
  });
  if (const auto* script = std::get_if<rescomp::CompiledScript>(&result)) {
    rescomp::ResourceSource(*script, "main.rc");
    rescomp::DependencyRule("out.cpp", script->dependencies);
  }
  return 0;
}
